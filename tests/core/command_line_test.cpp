/*
 * Checks read_command_line, which copies up to six arguments into CoreState's CommandLine. The
 * command, lock and form words are lower-cased, the three file paths are kept as given, and a
 * seventh argument is dropped. Every case here with arguments sets command_line_mode to 1. Such a
 * case then sets limited_mode to 1 only when the fifth argument is "lock" in any case, and to 0
 * otherwise; an empty list leaves limited_mode as it was.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include "core/core_state.h"

namespace spiro::core {
namespace {

TEST(CommandLine, KeywordsAreLowerCasedPathsKeptAndLockNeedsFiveParameters) {
    // limited_before is the limited_mode set before reading; mode and limited are the values
    // expected after it.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::uint8_t limited_before;
        std::uint8_t mode, limited;
        const char *command, *import_file, *results_file, *flag_file, *lock, *form;
    } cases[] = {
        // clang-format off
        {"no parameters", {}, 0, 0, 0, "", "", "", "", "", ""},
        {"no parameters keep the mode", {}, 1, 0, 1, "", "", "", "", "", ""},
        {"Import with a capital I", {"Import", "/srv/Practice Data/Patient 7.TXT"}, 0, 1, 0,
         "import", "/srv/Practice Data/Patient 7.TXT", "", "", "", ""},
        {"LOCK in capitals", {"IMPORT", "in.txt", "Out.TXT", "Flag.TXT", "LOCK"}, 0, 1, 1,
         "import", "in.txt", "Out.TXT", "Flag.TXT", "lock", ""},
        {"unlock", {"import", "a", "b", "c", "Unlock"}, 1, 1, 0, "import", "a", "b", "c", "unlock", ""},
        {"four parameters", {"import", "a", "b", "LOCK"}, 1, 1, 0, "import", "a", "b", "LOCK", "", ""},
        {"other fifth parameter", {"import", "a", "b", "c", "locked"}, 0, 1, 0, "import", "a", "b", "c", "locked", ""},
        {"six parameters", {"import", "a", "b", "c", "lock", "FormOff"}, 0, 1, 1,
         "import", "a", "b", "c", "lock", "formoff"},
        {"a seventh is ignored", {"import", "a", "b", "c", "unlock", "formon", "extra"}, 0, 1, 0,
         "import", "a", "b", "c", "unlock", "formon"},
        // clang-format on
    };
    // Each case starts from a fresh CoreState. The "four parameters" case shows that a list with
    // no fifth word still clears a limited_mode of 1, and that its "LOCK" is taken as the flag
    // file, not lower-cased.
    for (const Case& c : cases) {
        CoreState core;
        core.limited_mode = c.limited_before;
        read_command_line(c.arguments, core);
        const CommandLine& line = core.command_line;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line.command_line_mode, c.mode);
        EXPECT_EQ(core.limited_mode, c.limited);
        EXPECT_EQ(line.param_command, c.command);
        EXPECT_EQ(line.param_import_file, c.import_file);
        EXPECT_EQ(line.param_results_file, c.results_file);
        EXPECT_EQ(line.param_flag_file, c.flag_file);
        EXPECT_EQ(line.param_lock, c.lock);
        EXPECT_EQ(line.param_form, c.form);
        EXPECT_EQ(line.command_line_done, 0);
    }
}

TEST(CommandLine, LowerCasingTouchesOnlyAsciiLetters) {
    // Only A to Z change: the bytes 0xC4 and 0xD6, the digit and the punctuation pass through as
    // they are.
    EXPECT_EQ(ascii_lower("ImPORT-\xC4\xD6 9"), "import-\xC4\xD6 9");
    // is_keyword ignores case but needs the whole word, so "calibration.txt" does not match
    // "calibration".
    EXPECT_TRUE(is_keyword("Calibration", "calibration"));
    EXPECT_FALSE(is_keyword("calibration.txt", "calibration"));
}

}  // namespace
}  // namespace spiro::core
