/*
 * Runs the program's start-up and close paths through Shell against a temporary, initially empty
 * $SPIROMETER_HOME, with scripted message answers and virtual time. The fixture sets the
 * environment, and make_shell builds a Shell on the shared workstation whose exit callback counts
 * into exits. Each test calls start() and then inspects the creation log, window state, files in
 * the data folder and the core's gate flags. Work that Qt schedules after start, such as creating
 * the resident windows or the command-line timer's ticks, is reached through process_events_until,
 * which pumps the event loop for a bounded wall-clock time.
 */
#include "app/shell.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/window_table.h"
#include "calibration/calibration_state.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "report/report_state.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "ui/report/about_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

// Runs the program's start-up path against an empty $SPIROMETER_HOME.
class ShellTest : public ::testing::Test {
  protected:
    // A Qt application must exist before any widget is built. The spirometer subfolder is not
    // created here, so the first start has to create it itself.
    ShellTest() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
    }
    // Clearing the variable keeps one test's home folder from leaking into the next.
    ~ShellTest() override { unsetenv("SPIROMETER_HOME"); }

    // Every call builds a new Shell on the same workstation; the exit callback only increments
    // exits, which the close tests read.
    std::unique_ptr<Shell> make_shell(std::vector<std::string> arguments = {}) {
        return std::make_unique<Shell>(ws, messages, time,
                                       ShellOptions{core::default_data_folder(), arguments, std::nullopt},
                                       [this] { ++exits; });
    }

    // Lets Qt's timers run until `done` or `limit_ms` have passed.
    template <typename Done>
    void process_events_until(Done done, int limit_ms = 2000) {
        // The limit is measured in real time, not the virtual time given to the shell. A timeout
        // does not fail by itself; the caller's expectations catch it.
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < limit_ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Declared first, so the folder exists before the constructor body reads its path and is
    // removed only after every other member is destroyed.
    test::TempFolder home;
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    int exits = 0;
};

// Start-up builds the main window alone and shows it; once it has been painted the windows that must exist
// for the whole run follow (the settings window makes the diagnostics window, whose edits it fills); every
// other window is made once, when it is first looked up.
TEST_F(ShellTest, ShowsTheMainWindowFirstThenMakesTheResidentWindowsAndEveryOtherWindowWhenFirstNeeded) {
    auto shell = make_shell();
    shell->start();
    // Right after start() only the main window exists, and the three gates are still 0.
    EXPECT_EQ(shell->creation_log(), std::vector<std::string>{"Form1"});
    EXPECT_TRUE(shell->main_window().isVisible());
    EXPECT_EQ(ws.core->gates.settings_form_ready, 0);
    EXPECT_EQ(ws.core->gates.patient_window_ready, 0);
    EXPECT_EQ(ws.core->gates.about_created, 0);

    // The resident windows are made from a queued event after the first paint, so the loop waits
    // until the log grows past Form1.
    process_events_until([&] { return shell->creation_log().size() > 1; });
    const std::vector<std::string> resident{"Form1", "Form13", "Form19", "Form16", "Form28"};
    EXPECT_EQ(shell->creation_log(), resident);
    EXPECT_EQ(ws.core->gates.settings_form_ready, 1);
    EXPECT_EQ(ws.core->gates.patient_window_ready, 1);
    EXPECT_EQ(ws.core->gates.about_created, 1);

    // The table must be numbered 1, 2, 3 and so on in its own order. Each lookup may add its form
    // to the log only if it was not made before, so the log must always equal `made`.
    std::vector<std::string> made = resident;
    int order = 0;
    for (const WindowEntry& entry : window_table()) {
        EXPECT_EQ(entry.creation_order, ++order);
        QWidget* window = shell->window(entry.form);
        ASSERT_NE(window, nullptr) << entry.form;
        if (std::find(made.begin(), made.end(), entry.form) == made.end()) made.emplace_back(entry.form);
        EXPECT_EQ(shell->creation_log(), made) << entry.form << " is made once, when it is looked up";
        EXPECT_EQ(window->objectName().toStdString(), entry.form);
        const std::string class_name = window->metaObject()->className();
        // Only the suffix is compared, so the table's class name matches the namespaced Qt class
        // name.
        EXPECT_TRUE(class_name.ends_with("::" + std::string(entry.window_class))) << class_name;
        // The meta-object lookup must lead back to the very same table entry, not an equal copy.
        EXPECT_EQ(find_window_entry(*window->metaObject()), &entry);
        EXPECT_TRUE(window->isWindow()) << entry.form;
        // The device timer, which ran while the main window was painted, may have shown About once already.
        if (entry.form != "Form28") {
            EXPECT_EQ(window->isVisible(), entry.form == "Form1") << entry.form;
        }
    }
    // After the walk, every window has been made exactly once.
    EXPECT_EQ(shell->creation_log().size(), static_cast<std::size_t>(kWindowCount));
    // An unknown form name yields nullptr and creates nothing.
    EXPECT_EQ(shell->window("Form99"), nullptr);
    EXPECT_EQ(shell->main_window().windowTitle().toStdString(), "Orvo Spirometer v2.53");
    EXPECT_TRUE(shell->main_window().device_timer().isActive());
    EXPECT_TRUE(shell->main_window().command_line_timer().isActive());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ShellTest, FirstStartWritesTheSettingsFileAndCreatesTheDataFolders) {
    const auto data = home.path() / "spirometer";
    auto shell = make_shell();
    shell->start();

    EXPECT_EQ(ws.core->data_folder, data);
    // A fresh settings file is always 5000 bytes; the close tests use this size to detect a
    // rewrite.
    EXPECT_EQ(std::filesystem::file_size(data / "settings.spi"), 5000u);
    for (const char* folder : {"tests", "calibrations", "reports"}) {
        EXPECT_TRUE(std::filesystem::is_directory(data / folder)) << folder;
    }
    EXPECT_EQ(ws.settings->tests_folder, (data / "tests").string());
    // The built-in calibration set is the working set: calibration.cal is missing and not created.
    EXPECT_EQ(ws.calibration->ecoefe, 2.42155393340212e-11);
    EXPECT_FALSE(std::filesystem::exists(data / "calibration.cal"));
    // A first start fits the main window to the screen; windows with a position slot start at its default.
    EXPECT_TRUE(shell->main_window().isMaximized());
    EXPECT_EQ(shell->window("Form13")->pos(), QPoint(4, 27));   // slot 10
    EXPECT_EQ(shell->window("Form20")->pos(), QPoint(200, 1));  // slot 15
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ShellTest, RememberedPositionsAreStoredAtCloseAndTheSettingsWrittenAgain) {
    auto shell = make_shell();
    shell->start();
    const auto settings_file = ws.core->data_folder / "settings.spi";
    // Deleting the file first means the size check at 461 can only pass if closing wrote it again.
    std::filesystem::remove(settings_file);
    ws.core->remember_positions = 1;
    shell->window("Form6")->move(300, 310);  // slot 4
    // Slot 5 is written directly; its value surviving the close shows that a window that was never
    // made does not overwrite its slot.
    ws.core->window_left[5] = 77;            // slot 5: the factory window, never made, keeps its position

    // close() returns true when the close is accepted, and the exit callback then runs once.
    EXPECT_TRUE(shell->main_window().close());
    EXPECT_EQ(ws.core->window_left[4], 300);
    EXPECT_EQ(ws.core->window_top[4], 310);
    EXPECT_EQ(ws.core->window_left[5], 77);
    EXPECT_EQ(std::filesystem::file_size(settings_file), 5000u);
    EXPECT_EQ(exits, 1);
}

TEST_F(ShellTest, AnUnreadableSettingsFileIsReportedAndStartUpGoesOnWithDefaults) {
    // A directory where settings.spi should be makes reading fail. The one message must name the
    // file, and the defaults (ERS93, recall mode) must still be in place.
    std::filesystem::create_directories(home.path() / "spirometer" / "settings.spi");
    auto shell = make_shell();
    shell->start();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find("settings.spi"), std::string::npos);
    EXPECT_EQ(ws.settings->reference, "ERS93");
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(shell->creation_log().front(), "Form1");
    EXPECT_TRUE(shell->main_window().isVisible());
}

TEST_F(ShellTest, CaptionsComeFromTheTextTable) {
    ws.texts->txt_spirometer = "Spirometer \xE9";  // 1252 e-acute
    ws.texts->txt_help = "Hilfe";
    auto shell = make_shell();
    shell->start();
    // The 1252 byte from the text table comes out in the title as U+00E9, between "Orvo " and "
    // v2.53".
    EXPECT_EQ(shell->main_window().windowTitle(), QString::fromUtf8("Orvo Spirometer \u00E9 v2.53"));
}

TEST_F(ShellTest, CommandLineTimerReportsWrongParametersOnce) {
    // "Export" with a file path is not an accepted parameter pair, so the command-line timer
    // reports it.
    auto shell = make_shell({"Export", "/tmp/In.TXT"});
    shell->start();
    process_events_until([&] { return ws.core->command_line.command_line_done == 1; });
    // The extra 300 ms, about three more 100 ms ticks, shows that later ticks add no second
    // message.
    process_events_until([] { return false; }, 300);  // later ticks (every 100 ms) do nothing

    ASSERT_EQ(messages.shown().size(), 1u);
    // rfind with position 0 is a prefix test: more text may follow the two parameters.
    EXPECT_EQ(messages.shown()[0].text.rfind(
                  "Import Parmaters Incorrect.\r\nPar1: Export\r\nPar2: /tmp/In.TXT\r\n", 0),
              0u);
}

TEST_F(ShellTest, ClosingWithUnsavedTestsAsksAndNoKeepsTheProgramRunning) {
    auto shell = make_shell();
    shell->start();
    ws.core->store.work_mode = core::WorkMode::testing;

    const auto settings_file = ws.core->data_folder / "settings.spi";
    // The file is removed before the question; finding it again after the No answer shows the
    // settings are written before asking.
    std::filesystem::remove(settings_file);
    // The queued answer is used by the next question shown.
    messages.answer_next(platform::Answer::No);
    EXPECT_FALSE(shell->main_window().close());
    EXPECT_EQ(std::filesystem::file_size(settings_file), 5000u);  // written before the question
    EXPECT_TRUE(shell->main_window().isVisible());
    EXPECT_EQ(ws.core->app_closing, 0);
    EXPECT_EQ(exits, 0);

    messages.answer_next(platform::Answer::Yes);
    // After Yes, the close goes through: app_closing is set, exit runs once and both timers stop.
    EXPECT_TRUE(shell->main_window().close());
    EXPECT_EQ(ws.core->app_closing, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(shell->main_window().device_timer().isActive());
    EXPECT_FALSE(shell->main_window().command_line_timer().isActive());
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, "Tests not saved. Exit without Saving?");
    // Zero unanswered questions means both queued answers were used, one per question.
    EXPECT_EQ(messages.unanswered_questions(), 0);
}

// A FIFO named calibration.cal would block start-up for ever: it is reported and start-up goes on with the
// built-in set.
TEST_F(ShellTest, AFifoInPlaceOfTheCalibrationFileIsReportedAndStartUpGoesOn) {
    std::filesystem::create_directories(home.path() / "spirometer");
    // Opening a FIFO for reading would wait for a writer, so start-up must check the file type
    // first.
    test::put_not_a_file(home.path() / "spirometer" / "calibration.cal", test::NotAFile::fifo);
    auto shell = make_shell();
    shell->start();
    // Asserted rather than expected, because the next line indexes the first message.
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_NE(messages.shown()[0].text.find("calibration.cal: not a regular file"), std::string::npos)
        << messages.shown()[0].text;
    EXPECT_TRUE(shell->main_window().isVisible());
}

TEST_F(ShellTest, TheAboutMenuCommandOpensTheAboutWindowToStay) {
    auto shell = make_shell();
    shell->start();
    ws.settings->last_spirometer = "Orvo Spirometer";  // no device notice
    shell->main_window().findChild<QAction*>("About1")->trigger();

    auto* about = static_cast<report::AboutWindow*>(shell->window("Form28"));
    EXPECT_TRUE(about->isVisible());
    // about_keep_open marks the window as opened from the menu.
    EXPECT_EQ(ws.report->about_keep_open, 1);
    // A later show_about, as the device timer makes, must not start timer1, so the window is not
    // closed automatically.
    shell->show_about();  // the device timer's showing afterwards starts no auto-close
    EXPECT_FALSE(about->timer1().isActive());
}

}  // namespace
}  // namespace spiro::app
