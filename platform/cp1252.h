#pragma once
// Every stored text is single-byte Windows-1252; the windows show UTF-8 / Unicode.
// Conversion happens only at that boundary.
#include <filesystem>
#include <string>
#include <string_view>

namespace spiro::platform {

// Windows-1252 bytes to UTF-8. The five bytes 1252 leaves undefined (81, 8D, 8F, 90, 9D) map to the
// C1 control characters of the same number, so that every byte round-trips.
std::string cp1252_to_utf8(std::string_view text);

// UTF-8 to Windows-1252. A character with no 1252 form, or a malformed UTF-8 sequence, becomes "?".
std::string utf8_to_cp1252(std::string_view text);
// The same, appended to `out` (a buffer shared by many texts).
void append_utf8_as_cp1252(std::string_view text, std::string& out);

// A file's name (UTF-8 on disk) as Windows-1252 text, for the program's messages.
inline std::string path_text(const std::filesystem::path& file) {
    return utf8_to_cp1252(file.string());
}

}  // namespace spiro::platform
