// The shell's links between windows: the manual report shared by the interpretation and patient windows.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <cstdlib>

#include "app/shell.h"
#include "core/data_folder.h"
#include "patients/ui/patient_window.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "predicted/ui/interpretation_window.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "testing/ui/toolbar_panel.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

// The interpretation window (Form6) copies the patient window's (Form16) manual report when shown.
// It writes the edited text back when closed and clears patient_data_saved, so the edit counts as
// unsaved.
TEST(WindowLinks, InterpretationWindowSharesThePatientWindowsManualReport) {
    test::ensure_qt_application();
    test::TempFolder home;
    setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    {
        // The shell lives in an inner block, so its windows are destroyed before SPIROMETER_HOME
        // is unset below.
        Shell shell(ws, messages, time, ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
        shell.start();
        auto* patient = static_cast<patients::PatientWindow*>(shell.window("Form16"));
        auto* comment = static_cast<predicted::InterpretationWindow*>(shell.window("Form6"));
        patient->set_manual_report_text("Normal study.");
        comment->show();
        EXPECT_EQ(comment->memo()->toPlainText(), "Normal study.");

        // Both flags are set to 1 before the edit, so the test can see that closing the window
        // resets patient_data_saved to 0.
        ws.core.store.patient_selected = 1;
        ws.patients.patient_data_saved = 1;
        comment->memo()->setPlainText("Normal study.\nRepeat in a year.");
        comment->close();
        EXPECT_EQ(patient->manual_report_text(), "Normal study.\nRepeat in a year.");
        EXPECT_EQ(ws.patients.patient_data_saved, 0);
    }
    unsetenv("SPIROMETER_HOME");
}

// Buttons are pressed by object name through the toolbar's pressed signal. SpeedButton12 toggles
// the quality window Form9, SpeedButton6 shows the values window Form10, and SpeedButton2 opens
// the settings window Form13.
TEST(WindowLinks, ToolbarOpensTheValuesQualityAndSettingsWindows) {
    test::ensure_qt_application();
    test::TempFolder home;
    setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    {
        Shell shell(ws, messages, time, ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
        shell.start();
        testing::ToolbarPanel& toolbar = shell.main_window().toolbar_panel();
        emit toolbar.pressed(QStringLiteral("SpeedButton12"));
        EXPECT_TRUE(shell.window("Form9")->isVisible());
        EXPECT_EQ(ws.testing.qc_window_shown, 1);
        // A second press on the same button hides the window again.
        emit toolbar.pressed(QStringLiteral("SpeedButton12"));
        EXPECT_FALSE(shell.window("Form9")->isVisible());
        emit toolbar.pressed(QStringLiteral("SpeedButton6"));
        EXPECT_TRUE(shell.window("Form10")->isVisible());
        // Recall mode with no spirometer: the settings window opens with its caption, and the candle window
        // closes.
        shell.window("Form4")->show();
        // In recall mode with no device, opening the settings also hides the candle window Form4.
        emit toolbar.pressed(QStringLiteral("SpeedButton2"));
        EXPECT_TRUE(shell.window("Form13")->isVisible());
        EXPECT_TRUE(shell.window("Form13")->windowTitle().startsWith("Settings"));
        EXPECT_FALSE(shell.window("Form4")->isVisible());
        // With a usable spirometer attached the candle window stays.
        shell.window("Form13")->hide();
        // A present device, hardware version 4 and no_device_mode 0 together count as a usable
        // spirometer here, and with them Form4 stays visible after SpeedButton2.
        ws.device.link.device_present = 1;
        ws.device.link.hardware_version = 4;
        ws.device.link.no_device_mode = 0;
        shell.window("Form4")->show();
        emit toolbar.pressed(QStringLiteral("SpeedButton2"));
        EXPECT_TRUE(shell.window("Form4")->isVisible());
    }
    unsetenv("SPIROMETER_HOME");
}

}  // namespace
}  // namespace spiro::app
