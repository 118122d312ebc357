/*
 * Drives command_line_timer_tick, which the caller invokes repeatedly. It does nothing until every
 * gate in ImportGates allows it, and then acts once on the arguments that read_command_line stored
 * in CoreState. It sets command_line_done, so later ticks return false. A recording ImportWindows
 * and scripted messages capture, in order, the window calls and message boxes a tick makes, so
 * each test compares the exact sequence.
 */
#include "core/command_line_import.h"

#include <gtest/gtest.h>

#include "core/core_state.h"
#include "platform/scripted_messages.h"
#include "support/temp_folder.h"

namespace spiro::core {
namespace {

// Each override appends one line naming its call and argument, so a test can compare the whole
// ordered list of calls.
class RecordingImportWindows : public ImportWindows {
  public:
    std::vector<std::string> calls;
    void set_main_caption(const std::string& caption) override { calls.push_back("caption " + caption); }
    void prepare_patient_window() override { calls.push_back("prepare"); }
    void show_patient_window() override { calls.push_back("show"); }
    void import_patient_file(const std::string& path) override { calls.push_back("import " + path); }
    void close_patient_window() override { calls.push_back("close"); }
};

class CommandLineImportTest : public ::testing::Test {
  protected:
    bool tick() {
        return command_line_timer_tick(core.command_line, gates, "Orvo Spirometer v 2.53", messages, windows);
    }
    void start_with(const std::vector<std::string>& arguments) { read_command_line(arguments, core); }

    CoreState core;
    // {false, false, true} is the only setting these tests treat as open; the first test changes
    // each of the three gates in turn.
    ImportGates gates{false, false, true};
    platform::ScriptedMessages messages;
    RecordingImportWindows windows;
    test::TempFolder folder;
};

TEST_F(CommandLineImportTest, WaitsForEveryGateThenActsOnce) {
    start_with({"import", "calibration"});
    // Each setting differs from the open one in a single gate, and each must keep the tick
    // returning false with done still 0.
    const ImportGates closed[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const ImportGates& g : closed) {
        gates = g;
        EXPECT_FALSE(tick());
        EXPECT_EQ(core.command_line.command_line_done, 0);
    }
    gates = {false, false, true};
    // Once the gates are open, the first tick acts and returns true. The next tick returns false
    // and makes no new window calls, so the command runs only once.
    EXPECT_TRUE(tick());
    EXPECT_EQ(core.command_line.command_line_done, 1);
    EXPECT_FALSE(tick());
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"caption Orvo Spirometer v 2.53", "prepare"}));
}

TEST_F(CommandLineImportTest, WithoutParametersTheFirstTickOnlyMarksItselfDone) {
    start_with({});
    // With no parameters the tick still returns true and sets done, but it shows nothing and calls
    // no window.
    EXPECT_TRUE(tick());
    EXPECT_EQ(core.command_line.command_line_done, 1);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(CommandLineImportTest, WrongFirstParameterListsTheSixParametersAsGiven) {
    // "Export" is not the import keyword. The error lists all six parameter slots as given, with
    // the missing ones empty and the message's own spelling kept.
    start_with({"Export", "/Data/Patient.TXT"});
    EXPECT_TRUE(tick());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(messages.shown()[0].text,
              "Import Parmaters Incorrect.\r\nPar1: Export\r\nPar2: /Data/Patient.TXT\r\nPar3: \r\nPar4: \r\n"
              "Par5: \r\nPar6: \r\n");
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(CommandLineImportTest, ExistingFileWithCapitalsAndSpacesIsImportedAndFormOffClosesTheWindow) {
    const auto file = folder / "Practice Export 12.TXT";
    test::write_file_bytes(file, {'x'});
    // The path with capitals and spaces reaches import_patient_file unchanged. FORMOFF in the
    // sixth place adds the close call after the import.
    start_with({"Import", file.string(), "r.txt", "f.txt", "lock", "FORMOFF"});
    EXPECT_TRUE(tick());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(core.command_line.import_file_found, 1);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"caption Orvo Spirometer v 2.53", "prepare", "show",
                                                       "import " + file.string(), "close"}));
}

TEST_F(CommandLineImportTest, MissingFileIsReportedAndNothingImported) {
    const auto file = folder / "Missing.txt";
    // For a missing file, caption and prepare still happen. The message names the path, neither
    // show nor import follows, and import_file_found stays 0.
    start_with({"import", file.string(), "", "", "", "formon"});
    EXPECT_TRUE(tick());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Cannot find file: " + file.string());
    EXPECT_EQ(core.command_line.import_file_found, 0);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"caption Orvo Spirometer v 2.53", "prepare"}));
}

TEST_F(CommandLineImportTest, CalibrationAsImportFileRaisesNoMessage) {
    // "Calibration" in place of a file name, in any case, is a keyword: no missing-file message
    // and no import.
    start_with({"import", "Calibration"});
    EXPECT_TRUE(tick());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(core.command_line.import_file_found, 0);
}

}  // namespace
}  // namespace spiro::core
