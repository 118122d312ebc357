#include "ui/platform/window_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <cstdlib>
#include <memory>

#include "app/shell.h"
#include "app/window_table.h"
#include "core/data_folder.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

const QRect kSmallScreen(0, 0, 1280, 800);

// The frame a window takes on the screen (here, without a window manager, the allowance for one).
QRect frame_of(const QWidget& window) {
    return platform::window_frame(window);
}

// Frames moved and shrunk into a 1280 x 800 screen; sizes include the window manager's frame.
TEST(WindowFit, FramesAreMovedAndShrunkIntoTheAvailableArea) {
    struct Case {
        const char* what;
        QRect frame;
        QRect expected;
    };
    const Case cases[] = {
        {"inside stays", {100, 50, 400, 300}, {100, 50, 400, 300}},
        // The report window, 800 x 1000 inside a frame of 8 x 34, at y 22: as tall as the screen, at its top.
        {"taller than the screen", {240, 22, 808, 1034}, {240, 0, 808, 800}},
        // The posture window at (952, 571), 400 x 329 inside its frame: pushed left and up.
        {"off the right and bottom", {952, 571, 408, 363}, {872, 437, 408, 363}},
        {"off the left and top", {-50, -20, 300, 200}, {0, 0, 300, 200}},
        {"wider and taller", {10, 10, 1900, 834}, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::fitted_frame(c.frame, kSmallScreen), c.expected) << c.what;
    // A screen that starts right of and below the origin (a panel on the left and at the top).
    EXPECT_EQ(platform::fitted_frame({0, 0, 200, 100}, {60, 24, 1220, 776}), QRect(60, 24, 200, 100));
}

TEST(WindowFit, AFrameOverTheToolbarGoesUpAboveIt) {
    const QRect toolbar(0, 700, 1024, 100);  // the main window's bottom: toolbar and status line
    EXPECT_EQ(platform::frame_clear_of({872, 437, 408, 363}, toolbar), QRect(872, 337, 408, 363));
    // One that does not touch it stays where it is: just above, or beside it.
    EXPECT_EQ(platform::frame_clear_of({872, 337, 408, 363}, toolbar), QRect(872, 337, 408, 363));
    EXPECT_EQ(platform::frame_clear_of({1030, 437, 200, 363}, toolbar), QRect(1030, 437, 200, 363));
}

// The running program on a 1280 x 800 screen: every window of the window table, shown as the program
// shows it, opens inside the screen with room for its frame.
class SmallScreenShellTest : public ::testing::Test {
  protected:
    SmallScreenShellTest() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
        shell = std::make_unique<Shell>(ws, messages, time,
                                        ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
        shell->set_available_area([](const QWidget&) { return kSmallScreen; });
        shell->start();
        messages.clear();
    }
    ~SmallScreenShellTest() override {
        shell.reset();
        unsetenv("SPIROMETER_HOME");
    }

    test::TempFolder home;
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    std::unique_ptr<Shell> shell;
};

TEST_F(SmallScreenShellTest, EveryWindowOpensInsideTheScreen) {
    for (const WindowEntry& entry : window_table()) {
        QWidget* window = shell->window(entry.form);
        ASSERT_NE(window, nullptr) << entry.form;
        window->show();
        QApplication::processEvents();  // the second fit, after the window's own show handling
        const QRect frame = frame_of(*window);
        EXPECT_TRUE(kSmallScreen.contains(frame))
            << entry.form << " " << entry.window_class << " at (" << frame.x() << ", " << frame.y() << ") "
            << frame.width() << " x " << frame.height();
        if (window != &shell->main_window()) window->hide();
    }
}

// Windows that give way keep within the screen when they grow while shown (the diagnostics window grows in
// its own show handling; a window may be resized by its code later).
TEST_F(SmallScreenShellTest, AWindowThatGrowsWhileShownIsFittedAgain) {
    QWidget* report = shell->window("Form20");
    ASSERT_NE(report, nullptr);
    report->show();
    QApplication::processEvents();
    report->resize(1500, 1200);
    QApplication::processEvents();
    EXPECT_TRUE(kSmallScreen.contains(frame_of(*report)));
    report->hide();
}

// On a 1024 x 768 screen the calibration-curve ("Hardware") window, wider than the screen, is fitted into it
// and scrolls: each of its buttons can be scrolled into the window and then lies wholly inside it, also the
// refit buttons C3, C4, C7, C8 and the column beside the picture.
TEST(WindowFit, TheHardwareWindowsButtonsAreReachableOnA1024By768Screen) {
    test::ensure_qt_application();
    test::TempFolder home;
    setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
    const QRect screen(0, 0, 1024, 768);
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    auto shell = std::make_unique<Shell>(ws, messages, time,
                                         ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
    shell->set_available_area([screen](const QWidget&) { return screen; });
    shell->start();
    QWidget* window = shell->window("Form8");
    ASSERT_NE(window, nullptr);
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(frame_of(*window)));
    auto* scroll = window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    for (const char* name :
         {"SpeedButton1", "SpeedButton9", "SpeedButton8", "SpeedButton7", "SpeedButton6", "SpeedButton5",
          "SpeedButton13", "SpeedButton14", "SpeedButton15", "SpeedButton16", "SpeedButton12",
          "SpeedButton10", "SpeedButton11", "SpeedButton4"}) {
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        scroll->ensureWidgetVisible(button, 0, 0);
        QApplication::processEvents();
        const QRect shown(button->mapTo(window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window->rect().contains(shown))
            << name << " (" << button->text().toStdString() << ") at " << shown.x() << ", " << shown.y()
            << " in a window of " << window->width() << " x " << window->height();
    }
    window->hide();
    shell.reset();
    unsetenv("SPIROMETER_HOME");
}

}  // namespace
}  // namespace spiro::app
