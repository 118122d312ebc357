#pragma once
// Language files pair English texts with their translations, one pair per line:
//     "Close" "Schliessen"      "Close"="Schliessen"      "Close","Schliessen"
// Of each line only its first four double quotes count: the English text lies between the 1st and 2nd, the
// translation between the 3rd and 4th; everything else is ignored. There is no header, comment or escape.
// Files are Windows-1252 bytes (copied into the texts as they are) with CR LF or LF line ends.
//
// Loading a file replaces every user-interface text at once: each text is looked up under its English key
// and takes the translation of the first line that carries that key (compared without regard to the case of
// A..Z), or the key itself when no line does. English texts shorter than two characters never match.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ui_texts.h"

namespace spiro::core {

// At most this many lines of a file are read; later lines never match.
inline constexpr std::size_t kLanguageLineLimit = 1001;
// A line longer than this (line end not counted) is kept as an empty line: no genuine text pair is that
// long, and holding it would let a damaged file take unbounded memory.
inline constexpr std::size_t kLanguageLineLengthLimit = 4096;

// The file the integration window's language test button loads from the data folder.
inline constexpr std::string_view kLanguageTestFileName = "language.txt";

// The language file of the settings' language index: 0 "English.txt", 1 "languagefile.txt",
// 2 "Portuguese.txt", 3 "Spanish.txt", 4 "German.txt"; nothing for any other index.
std::optional<std::string> language_file_name(std::uint8_t language);

// The lines of a language file as the loader keeps them (`lang_lines`): in file order, without line ends,
// at most kLanguageLineLimit of them. A file always gives at least one line: an empty file gives one empty
// line, and a line end at the very end of the file starts no further line.
std::vector<std::string> split_language_lines(std::string_view bytes);

// The translation of `key` by the first matching line of `lang_lines`, or `key` itself.
std::string translate_text(const std::vector<std::string>& lang_lines, std::string_view key);

// Sets every text of `texts` to the translation of its key. The lookups start from the fixed keys, not from
// the current values, so applying a second file gives the same texts as applying it alone.
void apply_language(UiTexts& texts, const std::vector<std::string>& lang_lines);

struct LanguageLoad {
    bool loaded = false;               // a file was read and every text assigned
    std::size_t lang_line_count = 0;   // lines read from the file
    std::optional<std::string> error;  // short file-error text; the texts kept their values
};

// Reads the language file at `path` and applies it. A missing file (or anything that is not a regular
// file) changes nothing and reports nothing. An error while opening or reading it is returned as a short
// file-error text before any text is assigned. The content is never refused: a line that is not a text
// pair simply never matches. Never throws for a damaged file, so start-up always goes on.
LanguageLoad load_language_file(UiTexts& texts, const std::filesystem::path& path);

// Start-up's load of the configured language (the settings' language index). English (0) and any index
// without a file name read nothing; otherwise the file is looked up in the data folder, then in the
// installed share folder, and a missing file is skipped silently.
LanguageLoad load_configured_language(UiTexts& texts, const std::filesystem::path& data_folder,
                                      std::uint8_t language);

}  // namespace spiro::core
