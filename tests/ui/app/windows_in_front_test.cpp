// Windows and boxes the user opens come up in front of the window that was in front. The patient window
// stays on top of the others; the settings window and the main window's message boxes do not by their
// design, so a window manager would open them beneath it (the box's text half hidden, its OK button out of
// reach). Opened while such a window is shown, they stay on top as well (the hint the window manager is told,
// which is what these tests read: the offscreen platform has no stacking of its own). The shell is started
// as `main` starts it, with real message boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/shell.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "ui/core/settings_window.h"
#include "ui/patients/integration_window.h"
#include "ui/patients/patient_window.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/window_front.h"
#include "ui/report/about_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/values_window.h"
#include "workstation/workstation.h"

namespace spiro::app::windows_in_front_test {
namespace {

// Whether the window stays on top: in the widget's flags and in those its window manager is told.
::testing::AssertionResult on_top(const QWidget& window) {
    const bool widget = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const bool told =
        window.windowHandle() != nullptr && window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    if (widget && told) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "stays on top: widget " << widget << ", window manager told " << told;
}

// What a box on the screen showed, and whether it stayed on top.
struct SeenBox {
    QString text;
    bool on_top = false;
};

class WindowsInFront : public ::testing::Test {
  protected:
    WindowsInFront() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
        shell = std::make_unique<Shell>(ws, messages, time,
                                        ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
        shell->start();
        messages.set_parent(&shell->main_window());
        shell->main_window().show();
        shell->complete_start();
        settings = shell->window<core::SettingsWindow>();
        patients = shell->window<patients::PatientWindow>();
    }
    ~WindowsInFront() override {
        shell.reset();
        unsetenv("SPIROMETER_HOME");
    }

    // A click on a button of the main window's toolbar, the main window active (as the click makes it).
    void click_toolbar(const char* name) {
        activate(&shell->main_window());
        click_active_toolbar(name);
    }
    // The same click, the main window active already (no events run before it).
    void click_active_toolbar(const char* name) {
        QToolButton* button = shell->main_window().toolbar_panel().button(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }

    void activate(QWidget* window) {
        window->activateWindow();
        for (int i = 0; i < 50 && QApplication::activeWindow() != window; ++i) QApplication::processEvents();
        // The offscreen platform hands activation on only once; a click into the window would.
        if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
    }

    // The About window the program shows once at start-up, which opens in front as well when the patient
    // window is open by then: closed, as the user closes it.
    void close_about_window() {
        if (QWidget* about = shell->windows().find<report::AboutWindow>()) about->close();
    }

    // The patient window opened by the toolbar's Patient button.
    void open_patient_window() {
        click_toolbar("SpeedButton11");
        QApplication::processEvents();
        ASSERT_TRUE(patients->isVisible());
        ASSERT_TRUE(on_top(*patients));
    }

    // Runs `raise`, reading and closing the box it opens.
    SeenBox box_raised_by(const std::function<void()>& raise) {
        SeenBox seen;
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            seen.text = box->text();
            seen.on_top = static_cast<bool>(on_top(*box));
            box->done(QMessageBox::Ok);
        });
        raise();
        return seen;
    }

    test::TempFolder home;
    workstation::Workstation ws;
    platform::MessageBoxes messages;
    platform::VirtualTime time;
    std::unique_ptr<Shell> shell;
    core::SettingsWindow* settings = nullptr;
    patients::PatientWindow* patients = nullptr;
};

TEST_F(WindowsInFront, ToolboxOpensTheSettingsWindowInFrontOfThePatientWindow) {
    open_patient_window();
    click_toolbar("SpeedButton2");  // Toolbox
    ASSERT_TRUE(settings->isVisible());
    EXPECT_TRUE(on_top(*settings));

    // The nearest case that stays as it was: with the patient window closed, Settings opens as a window like
    // any other, the hint it was lent taken back.
    settings->close();
    patients->close();
    close_about_window();
    click_toolbar("SpeedButton2");
    ASSERT_TRUE(settings->isVisible());
    EXPECT_FALSE(on_top(*settings));
    EXPECT_FALSE(settings->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Settings opened first, then the patient window over it: Toolbox (or the File menu's Settings) brings the
// shown settings window in front, without hiding it (its show handling would load the settings file again
// over what the user changed in it).
TEST_F(WindowsInFront, TheShownSettingsWindowComesInFrontAgain) {
    click_toolbar("SpeedButton2");
    ASSERT_TRUE(settings->isVisible());
    EXPECT_FALSE(on_top(*settings));
    open_patient_window();

    int hidden = 0;
    struct CountHides : QObject {
        explicit CountHides(int& count) : count_(count) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Hide) ++count_;
            return false;
        }
        int& count_;
    } count_hides(hidden);
    settings->installEventFilter(&count_hides);
    click_toolbar("SpeedButton2");
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(on_top(*settings));
    EXPECT_EQ(hidden, 0);
    settings->removeEventFilter(&count_hides);

    // The File menu's Settings item takes the same way.
    settings->close();
    activate(&shell->main_window());
    QAction* item = shell->main_window().findChild<QAction*>(QStringLiteral("Settings1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(settings->isVisible());
    EXPECT_TRUE(on_top(*settings));
}

TEST_F(WindowsInFront, TheBoxOfAToolbarButtonComesInFrontOfThePatientWindow) {
    open_patient_window();
    // A test is recorded: Settings cannot open, and the box says so in front of the patient window.
    ws.core->store.work_mode = core::WorkMode::testing;
    ws.session->test_count = 1;
    activate(&shell->main_window());
    const SeenBox refused = box_raised_by([&] { click_active_toolbar("SpeedButton2"); });
    EXPECT_EQ(refused.text, "Unable to change settings while test in progress.");
    EXPECT_TRUE(refused.on_top);
    EXPECT_FALSE(settings->isVisible());

    // The nearest case: with no window on top shown, the main window's box is an ordinary box over it.
    patients->close();
    close_about_window();
    ws.core->store.work_mode = core::WorkMode::testing;
    ws.session->test_count = 1;
    activate(&shell->main_window());
    const SeenBox plain = box_raised_by([&] { click_active_toolbar("SpeedButton2"); });
    EXPECT_EQ(plain.text, "Unable to change settings while test in progress.");
    EXPECT_FALSE(plain.on_top);
}

// Other windows opened while the patient window is shown come up in front as well: the File menu's
// Integration, and a window the program opens (every window the shell makes).
TEST_F(WindowsInFront, OtherWindowsOpenInFrontOfThePatientWindowToo) {
    open_patient_window();
    activate(&shell->main_window());
    QAction* item = shell->main_window().findChild<QAction*>(QStringLiteral("Integration1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* integration = shell->window<patients::IntegrationWindow>();
    ASSERT_TRUE(integration->isVisible());
    EXPECT_TRUE(on_top(*integration));

    QWidget* gauges = shell->window("Form41");  // the weather station's window
    ASSERT_NE(gauges, nullptr);
    gauges->show();
    EXPECT_TRUE(on_top(*gauges));
    gauges->hide();

    // A window that stays on top by its design keeps its hint when it opens with none other shown.
    integration->close();
    patients->close();
    close_about_window();
    auto* values = shell->window<testing::ValuesWindow>();
    values->show();
    EXPECT_TRUE(on_top(*values));
    gauges->show();
    EXPECT_TRUE(on_top(*gauges));  // in front of the values window
    values->hide();
    gauges->hide();
    gauges->show();
    QWidget* other = platform::shown_window_on_top(gauges);
    EXPECT_EQ(other, nullptr) << (other ? other->objectName().toStdString() : std::string());
    EXPECT_FALSE(gauges->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace spiro::app::windows_in_front_test
