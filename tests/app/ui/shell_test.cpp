/*
 * Runs the shell's start-up, caption lookup, command-line check and close path against a temporary
 * home folder, with scripted message answers and virtual time. Each test builds a Shell through
 * make_shell and calls start. It then checks the created windows, the workstation's gate flags,
 * the two main-window timers and the messages shown. The fixture sets SPIROMETER_HOME before any
 * shell exists and unsets it when the test ends.
 */
#include "app/shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>

#include "app/window_table.h"
#include "core/data_folder.h"
#include "core/workstation.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"

namespace spiro::app {
namespace {

// Runs the program's start-up path against an empty $SPIROMETER_HOME.
class ShellTest : public ::testing::Test {
protected:
    // Qt must exist before any widget is built. The variable is set here, before any test calls
    // make_shell, so a shell started later sees the temporary home; the last argument 1 overwrites
    // any value already set.
    ShellTest() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
    }
    // Unsetting it stops later tests in the same process from inheriting a home folder that is
    // removed along with this fixture.
    ~ShellTest() override { unsetenv("SPIROMETER_HOME"); }

    // The exit callback only counts calls in exits, so a test can check whether closing would end
    // the program without ending the test process.
    std::unique_ptr<Shell> make_shell(std::vector<std::string> arguments = {}) {
        return std::make_unique<Shell>(ws, messages, time, ShellOptions{core::default_data_folder(), arguments},
                                       [this] { ++exits; });
    }

    // Lets Qt's timers run until `done` or `limit_ms` have passed.
    template <typename Done>
    void process_events_until(Done done, int limit_ms = 2000) {
        // The loop checks done between event batches of at most 20 ms each, so a condition set by
        // a timer is seen soon after. With a predicate that is never true it simply runs for
        // limit_ms.
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < limit_ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    test::TempFolder home;
    core::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    int exits = 0;
};

// Every table entry must be created exactly once and in table order. Each window must be named
// after its form, be of the listed class, be top-level, and be hidden unless it is Form1.
TEST_F(ShellTest, CreatesEveryWindowOnceInTheTableOrderWithTheMainWindowFirst) {
    auto shell = make_shell();
    shell->start();

    std::vector<std::string> expected;
    for (const WindowEntry& entry : window_table()) expected.emplace_back(entry.form);
    EXPECT_EQ(shell->creation_log(), expected);
    EXPECT_EQ(expected.front(), "Form1");
    // creation_order must count 1, 2, 3… in step with the table position, so the table has to stay
    // sorted by it.
    int order = 0;
    for (const WindowEntry& entry : window_table()) {
        EXPECT_EQ(entry.creation_order, ++order);
        QWidget* window = shell->window(entry.form);
        ASSERT_NE(window, nullptr) << entry.form;
        EXPECT_EQ(window->objectName().toStdString(), entry.form);
        const std::string class_name = window->metaObject()->className();
        EXPECT_TRUE(class_name.ends_with("::" + std::string(entry.window_class))) << class_name;
        EXPECT_TRUE(window->isWindow()) << entry.form;
        EXPECT_EQ(window->isVisible(), entry.form == "Form1") << entry.form;
    }
    EXPECT_EQ(ws.core.gates.settings_form_ready, 1);
    EXPECT_EQ(ws.core.gates.patient_window_ready, 1);
    EXPECT_EQ(ws.core.gates.about_created, 1);
    EXPECT_EQ(shell->main_window().windowTitle().toStdString(), "Orvo Spirometer v2.53");
    EXPECT_TRUE(shell->main_window().device_timer().isActive());
    EXPECT_TRUE(shell->main_window().command_line_timer().isActive());
    // Start-up against an empty home folder must not show any message.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ShellTest, CaptionsComeFromTheTextTable) {
    ws.texts.txt_spirometer = "Spirometer \xE9";  // 1252 e-acute
    ws.texts.txt_help = "Hilfe";
    auto shell = make_shell();
    shell->start();
    // The byte from the text table must reach the Qt title as U+00E9, so the caption is converted
    // from Windows-1252 and not read as UTF-8.
    EXPECT_EQ(shell->main_window().windowTitle(), QString::fromUtf8("Orvo Spirometer \u00E9 v2.53"));
}

TEST_F(ShellTest, CommandLineTimerReportsWrongParametersOnce) {
    auto shell = make_shell({"Export", "/tmp/In.TXT"});
    shell->start();
    process_events_until([&] { return ws.core.command_line.command_line_done == 1; });
    process_events_until([] { return false; }, 300);  // later ticks (every 100 ms) do nothing

    // There must be exactly one message: the extra 300 ms covers about three more ticks, so a
    // repeated report would raise the count.
    ASSERT_EQ(messages.shown().size(), 1u);
    // rfind at position 0 only tests whether the text starts with these CRLF-separated lines;
    // anything after them is not checked.
    EXPECT_EQ(messages.shown()[0].text.rfind("Import Parmaters Incorrect.\r\nPar1: Export\r\nPar2: /tmp/In.TXT\r\n", 0),
              0u);
}

TEST_F(ShellTest, ClosingWithUnsavedTestsAsksAndNoKeepsTheProgramRunning) {
    auto shell = make_shell();
    shell->start();
    // Setting work mode 1 is what makes the close path treat the tests as unsaved, so closing asks
    // first.
    ws.core.store.work_mode = 1;

    messages.answer_next(platform::Answer::No);
    // Answering No makes close return false and leaves both app_closing and the exit count at
    // zero.
    EXPECT_FALSE(shell->main_window().close());
    EXPECT_TRUE(shell->main_window().isVisible());
    EXPECT_EQ(ws.core.app_closing, 0);
    EXPECT_EQ(exits, 0);

    messages.answer_next(platform::Answer::Yes);
    EXPECT_TRUE(shell->main_window().close());
    EXPECT_EQ(ws.core.app_closing, 1);
    EXPECT_EQ(exits, 1);
    // After Yes both timers are stopped, so no device poll or command-line tick runs once the exit
    // callback has fired.
    EXPECT_FALSE(shell->main_window().device_timer().isActive());
    EXPECT_FALSE(shell->main_window().command_line_timer().isActive());
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, "Tests not saved. Exit without Saving?");
    EXPECT_EQ(messages.unanswered_questions(), 0);
}

}  // namespace
}  // namespace spiro::app
