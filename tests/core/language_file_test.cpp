/*
 * Tests how a language file becomes the user-interface texts. `split_language_lines` cuts the
 * file's bytes into lines, `translate_text` finds a key's translation among those lines, and
 * `load_language_file` applies both to every entry of `ui_text_entries()`, which holds each text's
 * member pointer, name and key. `load_configured_language` maps a language index to a file name in
 * the data folder. The `LanguageFile` fixture gives each test its own folder and `UiTexts`, and
 * `load()` always rewrites the same `languagefile.txt` before reading it.
 */
#include "core/language_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::core::language_file_test {
namespace {

using Lines = std::vector<std::string>;

// The bytes are written unchanged, with no line-end conversion, so each test controls exactly
// where CR and LF fall.
void write_text(const std::filesystem::path& file, std::string_view bytes) {
    test::write_file_bytes(file, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// Every text equals its key except those named in `changed`, which must hold the given values.
void expect_keys_except(const UiTexts& texts,
                        const std::vector<std::pair<std::string, std::string>>& changed) {
    // Each entry holds a pointer to a `UiTexts` member, read through `texts.*entry.member`. A name
    // listed in `changed` replaces the expected key. For example, `txt_department2` expects
    // "Abteilung" because it shares the key "Department".
    for (const auto& entry : ui_text_entries()) {
        std::string expected(entry.key);
        for (const auto& [name, value] : changed) {
            if (entry.name == name) expected = value;
        }
        EXPECT_EQ(texts.*entry.member, expected) << entry.name;
    }
}

// `texts` persists across calls to `load()` within one test, which lets a second load be compared
// with a fresh `UiTexts`.
class LanguageFile : public ::testing::Test {
  protected:
    // Writes `bytes` as a language file and loads it into `texts`.
    LanguageLoad load(std::string_view bytes) {
        write_text(temp / "languagefile.txt", bytes);
        return load_language_file(texts, temp / "languagefile.txt");
    }

    test::TempFolder temp;
    UiTexts texts;
};

TEST(LanguageLines, SplitsAtCrLfOrLfAndAlwaysYieldsALine) {
    struct Case {
        std::string_view bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"", {""}},                  // an empty file reads one empty line
        {"a\r\nb\r\n", {"a", "b"}},  // a final line end starts no further line
        {"a\nb", {"a", "b"}},        // LF alone, last line without a line end
        {"\r\n\r\n", {"", ""}},      // blank lines count
        {"a\rb\r\n", {"a\rb"}},      // a CR alone is not a line end
        {std::string_view("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const auto& c : cases) {
        // `PrintToString` escapes the NUL and the lone CR, so a failing case stays readable.
        EXPECT_EQ(split_language_lines(c.bytes), c.lines) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(LanguageLines, KeepsAtMost1001Lines) {
    std::string bytes;
    for (int i = 1; i <= 1200; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    const Lines lines = split_language_lines(bytes);
    ASSERT_EQ(lines.size(), 1001u);
    EXPECT_EQ(lines.back(), "line 1001");
}

TEST(LanguageLines, OverLongLineIsKeptEmptyAndTheNextLinesAreRead) {
    // `at_limit` is exactly `kLanguageLineLengthLimit` bytes: two quotes around limit-2 letters.
    // `over_limit` is one byte longer. The 100000-byte line is also too long.
    const std::string at_limit = "\"" + std::string(kLanguageLineLengthLimit - 2, 'a') + "\"";
    const std::string over_limit = at_limit + "b";
    const Lines lines =
        split_language_lines(at_limit + "\r\n" + over_limit + "\r\n" + std::string(100000, 'c') + "\nnext\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], at_limit);  // exactly at the limit, its CR LF not counted
    // An over-long line still counts as a line, as an empty string, so the lines after it keep
    // their places and "next" lands fourth.
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "next");
}

// The English text lies between quotes 1 and 2 and the translation between quotes 3 and 4.
// Anything before quote 1, between quotes 2 and 3, or after quote 4 is ignored.
TEST(TranslateText, CutsTheFirstFourQuotesOfEachLine) {
    struct Case {
        std::string_view line;
        std::string_view key;
        std::string_view result;
    };
    const Case cases[] = {
        {"\"Close\" \"Fermer\"", "Close", "Fermer"},
        {"\"Close\"=\"Fermer\"", "Close", "Fermer"},
        {"\"Close\",\"Fermer\"", "Close", "Fermer"},
        {"12: \"Close\" -> \"Fermer\" \"extra\" \" quotes", "Close", "Fermer"},  // only quotes 1 to 4 count
        {"\"close\" \"Fermer\"", "Close", "Fermer"},                             // case of A..Z is ignored
        {"\"CLOSE\" \"Fermer\"", "close", "Fermer"},
        {"\"Close\"", "Close", ""},           // two quotes: empty translation
        {"\"Close\" \"Fermer", "Close", ""},  // three quotes: empty translation
        {"\"Close\" \"\"", "Close", ""},
        {"Close Fermer", "Close", "Close"},           // no quotes: never matches
        {"Close \"Fermer\"", "Close", "Close"},       // the English text is between quotes 1 and 2
        {"\"Close", "Close", "Close"},                // one quote: empty English text
        {"\"Close \" \"Fermer\"", "Close", "Close"},  // blanks are part of the text
        {"\"F\" \"Fluss\"", "F", "F"},                // one-character English texts never match
        {"\"On\" \"An\"", "On", "An"},                // two characters do
        {"\"\" \"Leer\"", "", ""},
        {"\"Stra\337e\" \"Street\"", "STRA\337E", "Street"},  // bytes above 127 compare as they are
        {"\"Stra\337e\" \"Street\"", "Strasse", "Strasse"},
    };
    for (const auto& c : cases) {
        // Each line is tested alone. When nothing matches, the key itself is returned.
        EXPECT_EQ(translate_text({std::string(c.line)}, c.key), c.result) << c.line;
    }
}

TEST(TranslateText, FirstMatchingLineWins) {
    // The third line would also match, since case is ignored, but the scan stops at the second. An
    // empty list returns the key.
    const Lines lines = {"no quotes here", "\"Close\" \"Erste\"", "\"close\" \"Zweite\""};
    EXPECT_EQ(translate_text(lines, "Close"), "Erste");
    EXPECT_EQ(translate_text(lines, "Open"), "Open");
    EXPECT_EQ(translate_text({}, "Open"), "Open");
}

TEST_F(LanguageFile, ReplacesTextsByKeyAndGivesTheRestTheirKeys) {
    const LanguageLoad result = load(
        "\"Close\" \"Schlie\337en\"\r\n"         // 1252 sharp s, copied as it is
        "\"Department\" \"Abteilung\"\r\n"       // two texts share this key
        "\"Select all\" \"Alle w\344hlen\"\r\n"  // keyed under its own spelling
        "\"Select_all\" \"never used\"\r\n"
        "\"No such text\" \"Unbekannt\"\r\n"
        "\r\n"
        "a line without any quote\r\n"
        "\"ONLINE\" \"\"\r\n");
    EXPECT_TRUE(result.loaded);
    EXPECT_FALSE(result.error.has_value());
    // The blank line and the line without quotes count as lines; the final CR LF does not start a
    // ninth.
    EXPECT_EQ(result.lang_line_count, 8u);
    // "Select all" matches `txt_select_all` through its key. The "Select_all" line matches no key,
    // so its text is never used.
    expect_keys_except(texts, {{"txt_close", "Schlie\337en"},
                               {"txt_department", "Abteilung"},
                               {"txt_department2", "Abteilung"},
                               {"txt_select_all", "Alle w\344hlen"},
                               {"txt_online", ""}});
}

TEST_F(LanguageFile, EmptyFileGivesEveryTextItsKey) {
    const LanguageLoad result = load("");
    EXPECT_TRUE(result.loaded);
    // An empty file is one empty line, which still counts as loaded.
    EXPECT_EQ(result.lang_line_count, 1u);
    expect_keys_except(texts, {});
    // The five texts whose key differs from their default change; all others keep their defaults.
    EXPECT_EQ(texts.txt_select_all, "Select all");
    EXPECT_EQ(texts.txt_grayscale, "grayscale");
    EXPECT_EQ(texts.txt_report_id, "report_id");
    EXPECT_EQ(texts.txt_auto_metafile, "auto metafile");
    EXPECT_EQ(texts.txt_quick_calibration_check, "Quick calibration/check");
    EXPECT_EQ(texts.txt_close, "Close");
}

TEST_F(LanguageFile, MissingFileChangesNothingAndReportsNothing) {
    texts.txt_close = "Fermer";
    // A missing file leaves every text as it was, including defaults such as "Select_all" that
    // differ from their key. Neither a missing file nor a folder counts as an error.
    const LanguageLoad result = load_language_file(texts, temp / "absent.txt");
    EXPECT_FALSE(result.loaded);
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(texts.txt_close, "Fermer");
    EXPECT_EQ(texts.txt_select_all, "Select_all");

    std::filesystem::create_directory(temp / "folder.txt");  // not a file either
    EXPECT_FALSE(load_language_file(texts, temp / "folder.txt").loaded);
    EXPECT_EQ(texts.txt_select_all, "Select_all");
}

TEST_F(LanguageFile, UnreadableFileIsReportedAndChangesNothing) {
    write_text(temp / "locked.txt", "\"Close\" \"Fermer\"\r\n");
    ::chmod((temp / "locked.txt").c_str(), 0);
    // With mode 0 and the override removed, the open fails even for the superuser. The texts keep
    // their defaults, so the five whose default differs from their key are listed with those
    // defaults.
    const test::WithoutFileModeOverride as_any_user;  // the mode binds the superuser too
    ASSERT_TRUE(as_any_user.active());
    const LanguageLoad result = load_language_file(texts, temp / "locked.txt");
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.error, "File access denied");
    expect_keys_except(texts, {{"txt_select_all", "Select_all"},
                               {"txt_grayscale", "Grayscale"},
                               {"txt_report_id", "Report ID"},
                               {"txt_auto_metafile", "Auto Metafile"},
                               {"txt_quick_calibration_check", "Quick calibration check"}});
}

TEST_F(LanguageFile, LinesAfterThe1001stNeverMatch) {
    std::string bytes;
    for (int i = 1; i <= 1000; ++i) bytes += "filler\r\n";
    bytes += "\"Close\" \"Line 1001\"\r\n";
    bytes += "\"Open\" \"Line 1002\"\r\n";
    for (int i = 1003; i <= 1200; ++i) bytes += "\"Print\" \"Later\"\r\n";
    const LanguageLoad result = load(bytes);
    EXPECT_EQ(result.lang_line_count, 1001u);
    EXPECT_EQ(texts.txt_close, "Line 1001");
    EXPECT_EQ(texts.txt_print, "Print");
}

TEST_F(LanguageFile, OverLongLineNeverMatchesAndLaterLinesStillDo) {
    // With its quotes and blank, this line exceeds the limit. It is kept empty, so `txt_close`
    // stays its key while the next line still translates `txt_print`.
    const LanguageLoad result = load("\"Close\" \"" + std::string(kLanguageLineLengthLimit, 'x') + "\"\r\n" +
                                     "\"Print\" \"Drucken\"\r\n");
    EXPECT_TRUE(result.loaded);
    EXPECT_EQ(result.lang_line_count, 2u);
    EXPECT_EQ(texts.txt_close, "Close");
    EXPECT_EQ(texts.txt_print, "Drucken");
}

TEST_F(LanguageFile, GarbageFileLoadsWithoutErrorAndMatchesNothing) {
    std::string bytes;
    // 300000 bytes spread over all byte values, with LF and CR at scattered places. The load must
    // succeed and keep at most `kLanguageLineLimit` lines.
    for (unsigned i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>((i * 7919u + 13u) % 256u));
    const LanguageLoad result = load(bytes);
    EXPECT_TRUE(result.loaded);
    EXPECT_FALSE(result.error.has_value());
    EXPECT_LE(result.lang_line_count, kLanguageLineLimit);
    EXPECT_EQ(texts.txt_close, "Close");
}

TEST_F(LanguageFile, SecondLoadGivesTheSameTextsAsLoadingItAlone) {
    load("\"Close\" \"Fermer\"\n\"Print\" \"Imprimer\"\n");
    load("\"Close\" \"Schliessen\"\n");
    UiTexts alone;
    write_text(temp / "alone.txt", "\"Close\" \"Schliessen\"\n");
    load_language_file(alone, temp / "alone.txt");
    for (const auto& entry : ui_text_entries())
        EXPECT_EQ(texts.*entry.member, alone.*entry.member) << entry.name;
    // The second load starts every text again from its key, so "Imprimer" from the first load does
    // not survive.
    EXPECT_EQ(texts.txt_print, "Print");
}

TEST(ConfiguredLanguage, FileNamesByLanguageIndex) {
    EXPECT_EQ(language_file_name(0), "English.txt");
    EXPECT_EQ(language_file_name(1), "languagefile.txt");
    EXPECT_EQ(language_file_name(2), "Portuguese.txt");
    EXPECT_EQ(language_file_name(3), "Spanish.txt");
    EXPECT_EQ(language_file_name(4), "German.txt");
    // Only indices 0 to 4 name a file; any other index gives no name.
    EXPECT_EQ(language_file_name(5), std::nullopt);
    EXPECT_EQ(language_file_name(255), std::nullopt);
}

TEST(ConfiguredLanguage, EnglishReadsNoFileAndOtherLanguagesReadTheirsFromTheDataFolder) {
    test::TempFolder data;
    write_text(data / "English.txt", "\"Close\" \"from English.txt\"\r\n");
    write_text(data / "languagefile.txt", "\"Close\" \"from languagefile.txt\"\r\n");
    write_text(data / "German.txt", "\"Close\" \"Schliessen\"\r\n");

    UiTexts texts;
    // Index 0 reads nothing, even though `English.txt` exists, and index 255 reads nothing either.
    // In both cases the texts keep their defaults.
    EXPECT_FALSE(load_configured_language(texts, data.path(), 0).loaded);
    EXPECT_EQ(texts.txt_close, "Close");
    EXPECT_EQ(texts.txt_select_all, "Select_all");
    EXPECT_FALSE(load_configured_language(texts, data.path(), 255).loaded);  // no language chosen
    EXPECT_EQ(texts.txt_close, "Close");

    EXPECT_TRUE(load_configured_language(texts, data.path(), 1).loaded);
    EXPECT_EQ(texts.txt_close, "from languagefile.txt");
    EXPECT_TRUE(load_configured_language(texts, data.path(), 4).loaded);
    EXPECT_EQ(texts.txt_close, "Schliessen");
    // A successful load resets every text, so `txt_select_all` now holds its key "Select all"
    // rather than its default.
    EXPECT_EQ(texts.txt_select_all, "Select all");
}

}  // namespace
}  // namespace spiro::core::language_file_test
