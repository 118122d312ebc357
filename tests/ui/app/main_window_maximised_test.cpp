// "Fit to screen" shows the main window maximised at start-up, and it must end maximised whatever the moment
// the window manager answers the maximise. A busy machine paints the window before the window manager has
// maximised it; the window then took its size as fixed (equal minimum and maximum sizes), which stopped the
// window manager from maximising it, or made one that had just maximised it give the maximise up: the
// window stayed a fixed window partly off the screen. Here the offscreen platform plays the window manager:
// its answer to the maximise is queued, so the first paint's size handling can run before it arrives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/shell.h"
#include "core/data_folder.h"
#include "core/settings_record.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "ui/platform/surface.h"
#include "ui/testing/main_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

class MainWindowMaximised : public ::testing::Test {
  protected:
    MainWindowMaximised() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
        shell = std::make_unique<Shell>(ws, messages, time,
                                        ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
    }
    ~MainWindowMaximised() override {
        shell.reset();
        unsetenv("SPIROMETER_HOME");
    }

    testing::MainWindow& main() { return shell->main_window(); }

    // The screen's available area, which the maximised window fills (the offscreen platform's screen).
    static QRect screen_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Runs the event loop until `done` or a few seconds have passed (the wait is no measure of speed).
    template <class Done>
    void run_until(Done done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::processEvents();
    }

    // The window as the window manager finds it: maximised, covering the screen with its frame, free to be
    // resized by the window manager (minimum and maximum sizes apart, the maximum no smaller than the
    // screen).
    void expect_maximised_and_free() {
        const QRect area = screen_area();
        EXPECT_TRUE(main().isMaximized());
        EXPECT_EQ(main().frameGeometry(), area);
        EXPECT_NE(main().minimumSize(), main().maximumSize());
        EXPECT_GE(main().maximumWidth(), area.width());
        EXPECT_GE(main().maximumHeight(), area.height());
    }

    test::TempFolder home;
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    std::unique_ptr<Shell> shell;
};

// The first start sets "Fit to screen"; the first paint comes before the window manager's answer.
TEST_F(MainWindowMaximised, AMaximiseAnsweredAfterTheFirstPaintStillLeavesTheWindowMaximised) {
    shell->start();
    ASSERT_EQ(ws.settings->fit_to_screen, 1);
    // Not answered yet: the window still has the size it was made with.
    ASSERT_NE(main().frameGeometry(), screen_area());
    main().fix_size();  // what the first paint's handler runs
    EXPECT_FALSE(main().size_fixed());
    EXPECT_NE(main().minimumSize(), main().maximumSize());

    // The answer arrives: the window is maximised, and keeps that size from then on.
    run_until([&] { return main().size_fixed(); });
    expect_maximised_and_free();
    EXPECT_TRUE(main().size_fixed());
    // The graphs are laid out for the maximised window, not for the size it had before the answer.
    testing::MainGraph& graph = main().main_graph();
    EXPECT_EQ(graph.main_surface().width(), main().paint_box().width());
    EXPECT_EQ(graph.main_surface().height(), main().paint_box().height());
}

// The answer before the first paint (a quiet machine): the same end.
TEST_F(MainWindowMaximised, AMaximiseAnsweredBeforeTheFirstPaintLeavesTheWindowMaximised) {
    shell->start();
    run_until([&] { return main().frameGeometry() == screen_area(); });
    main().fix_size();
    EXPECT_TRUE(main().size_fixed());
    QApplication::processEvents();
    expect_maximised_and_free();
}

// A window manager that shows the window normal after all (it gave the maximise up) is asked again.
TEST_F(MainWindowMaximised, AWindowManagerThatGivesTheMaximiseUpIsAskedAgain) {
    shell->start();
    run_until([&] { return main().size_fixed(); });
    main().setWindowState(Qt::WindowNoState);
    run_until([&] { return main().isMaximized() && main().frameGeometry() == screen_area(); });
    expect_maximised_and_free();
}

// The nearest case that stays as it was: with "Fit to screen" off the window is shown normal and keeps the
// size of its first paint as its fixed size.
TEST_F(MainWindowMaximised, AWindowShownNormalKeepsItsFirstSizeAsItsFixedSize) {
    shell->start();
    ws.settings->fit_to_screen = 0;
    ASSERT_EQ(shell->save_settings(), std::nullopt);
    shell.reset();
    workstation::Workstation normal;
    shell = std::make_unique<Shell>(normal, messages, time,
                                    ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
    shell->start();
    ASSERT_EQ(normal.settings->fit_to_screen, 0);
    run_until([&] { return main().size_fixed(); });
    EXPECT_FALSE(main().isMaximized());
    EXPECT_EQ(main().minimumSize(), main().size());
    EXPECT_EQ(main().maximumSize(), main().size());
    shell.reset();  // before the workstation it runs on
}

}  // namespace
}  // namespace spiro::app
