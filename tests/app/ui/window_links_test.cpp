// The shell's links between windows: the manual report shared by the interpretation and patient windows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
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

TEST(WindowLinks, InterpretationWindowSharesThePatientWindowsManualReport) {
    test::ensure_qt_application();
    test::TempFolder home;
    setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    {
        Shell shell(ws, messages, time, ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
        shell.start();
        auto* patient = static_cast<patients::PatientWindow*>(shell.window("Form16"));
        auto* comment = static_cast<predicted::InterpretationWindow*>(shell.window("Form6"));
        patient->set_manual_report_text("Normal study.");
        comment->show();
        EXPECT_EQ(comment->memo()->toPlainText(), "Normal study.");

        ws.core.store.patient_selected = 1;
        ws.patients.patient_data_saved = 1;
        comment->memo()->setPlainText("Normal study.\nRepeat in a year.");
        comment->close();
        EXPECT_EQ(patient->manual_report_text(), "Normal study.\nRepeat in a year.");
        EXPECT_EQ(ws.patients.patient_data_saved, 0);
    }
    unsetenv("SPIROMETER_HOME");
}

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
        emit toolbar.pressed(QStringLiteral("SpeedButton12"));
        EXPECT_FALSE(shell.window("Form9")->isVisible());
        emit toolbar.pressed(QStringLiteral("SpeedButton6"));
        EXPECT_TRUE(shell.window("Form10")->isVisible());
        // Recall mode with no spirometer: the settings window opens with its caption.
        emit toolbar.pressed(QStringLiteral("SpeedButton2"));
        EXPECT_TRUE(shell.window("Form13")->isVisible());
        EXPECT_TRUE(shell.window("Form13")->windowTitle().startsWith("Settings"));
    }
    unsetenv("SPIROMETER_HOME");
}

// The calibration-curve viewer: "More Advanced" opens the lookup-table editor, "Update" shows the values
// window, and each showing of the settings fills the viewer's extrapolation box from the stored switch.
TEST(WindowLinks, CurveViewerOpensTheEditorAndTakesTheSettingsSwitch) {
    test::ensure_qt_application();
    test::TempFolder home;
    setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    {
        Shell shell(ws, messages, time, ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
        shell.start();
        QWidget* viewer = shell.window("Form8");
        viewer->findChild<QPushButton*>("SpeedButton11")->click();
        EXPECT_TRUE(shell.window("Form32")->isVisible());

        auto* box = viewer->findChild<QCheckBox*>("CheckBox1");
        box->setChecked(false);
        shell.window("Form13")->show();
        EXPECT_EQ(box->isChecked(), ws.calibration.exp_use_extrapolation == 1);
        EXPECT_TRUE(box->isChecked());  // the first-start settings switch the continuation on
    }
    unsetenv("SPIROMETER_HOME");
}

}  // namespace
}  // namespace spiro::app
