// The shell's links between windows: the manual report shared by the interpretation and patient windows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <bit>
#include <cstring>

#include "app/shell.h"
#include "calibration/calibration_state.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "patients/patients_state.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "ui/patients/patient_window.h"
#include "ui/predicted/interpretation_window.h"
#include "ui/testing/toolbar_panel.h"
#include "workstation/consultation_recall.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

using WindowLinks = StartedShellTest;

TEST_F(WindowLinks, InterpretationWindowSharesThePatientWindowsManualReport) {
    auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
    auto* comment = static_cast<predicted::InterpretationWindow*>(shell->window("Form6"));
    patient->set_manual_report_text("Normal study.");
    comment->show();
    EXPECT_EQ(comment->memo()->toPlainText(), "Normal study.");

    ws.core->store.patient_selected = 1;
    ws.patients->patient_data_saved = 1;
    comment->memo()->setPlainText("Normal study.\nRepeat in a year.");
    comment->close();
    EXPECT_EQ(patient->manual_report_text(), "Normal study.\nRepeat in a year.");
    EXPECT_EQ(ws.patients->patient_data_saved, 0);
}

TEST_F(WindowLinks, ToolbarOpensTheValuesQualityAndSettingsWindows) {
    testing::ToolbarPanel& toolbar = shell->main_window().toolbar_panel();
    emit toolbar.pressed(QStringLiteral("SpeedButton12"));
    EXPECT_TRUE(shell->window("Form9")->isVisible());
    EXPECT_EQ(ws.testing->qc_window_shown, 1);
    emit toolbar.pressed(QStringLiteral("SpeedButton12"));
    EXPECT_FALSE(shell->window("Form9")->isVisible());
    emit toolbar.pressed(QStringLiteral("SpeedButton6"));
    EXPECT_TRUE(shell->window("Form10")->isVisible());
    // Recall mode with no spirometer: the settings window opens with its caption, and the candle window
    // closes.
    shell->window("Form4")->show();
    emit toolbar.pressed(QStringLiteral("SpeedButton2"));
    EXPECT_TRUE(shell->window("Form13")->isVisible());
    EXPECT_TRUE(shell->window("Form13")->windowTitle().startsWith("Settings"));
    EXPECT_FALSE(shell->window("Form4")->isVisible());
    // With a usable spirometer attached the candle window stays.
    shell->window("Form13")->hide();
    ws.device->link.device_present = 1;
    ws.device->link.hardware_version = 4;
    ws.device->link.no_device_mode = 0;
    shell->window("Form4")->show();
    emit toolbar.pressed(QStringLiteral("SpeedButton2"));
    EXPECT_TRUE(shell->window("Form4")->isVisible());
}

// A little-endian double of the settings file.
double double_at(const std::vector<unsigned char>& bytes, std::size_t at) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes.at(at + static_cast<std::size_t>(i));
    return std::bit_cast<double>(bits);
}

// The settings window fills the diagnostics window's decay-cutoff edits when it shows and stores them with
// its other controls when it closes.
TEST_F(WindowLinks, SettingsWindowFillsAndStoresTheDiagnosticsDecayCutoffs) {
    const auto data = home.path() / "spirometer";
    QWidget* settings = shell->window("Form13");
    QLineEdit* flow = shell->window("Form19")->findChild<QLineEdit*>("Edit5");
    QLineEdit* seconds = shell->window("Form19")->findChild<QLineEdit*>("Edit6");
    flow->setText("typed before");
    settings->show();
    EXPECT_EQ(flow->text(), "0.025");
    EXPECT_EQ(seconds->text(), "1");

    // settings.spi keeps the flow cutoff at 4000 and the time cutoff at 4010.
    flow->setText("0.03");
    seconds->setText("0.5");
    ASSERT_TRUE(settings->close());
    EXPECT_EQ(ws.settings->decay_cutoff_flow, 0.03);
    EXPECT_EQ(ws.settings->decay_cutoff_time, 0.5);
    const std::vector<unsigned char> saved = test::read_file_bytes(data / "settings.spi");
    EXPECT_EQ(double_at(saved, 4000), 0.03);
    EXPECT_EQ(double_at(saved, 4010), 0.5);

    // Showing reloads the file, whose loading puts a flow cutoff below 0.1 back to 0.025 (and writes
    // that back); a time of 0.5 s is within 0.1 .. 1.0 and stays.
    settings->show();
    EXPECT_EQ(flow->text(), "0.025");
    EXPECT_EQ(seconds->text(), "0.5");
    const std::vector<unsigned char> shown = test::read_file_bytes(data / "settings.spi");

    // A time that is no number keeps the window open and changes neither the settings nor the file.
    messages.clear();
    seconds->setText("half");
    EXPECT_FALSE(settings->close());
    EXPECT_TRUE(settings->isVisible());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "'half' is not a valid floating point value");
    EXPECT_EQ(ws.settings->decay_cutoff_time, 0.5);
    EXPECT_EQ(test::read_file_bytes(data / "settings.spi"), shown);
}

// The calibration-curve viewer: "More Advanced" opens the lookup-table editor, "Update" shows the values
// window, and each showing of the settings fills the viewer's extrapolation box from the stored switch.
TEST_F(WindowLinks, CurveViewerOpensTheEditorAndTakesTheSettingsSwitch) {
    QWidget* viewer = shell->window("Form8");
    viewer->findChild<QPushButton*>("SpeedButton11")->click();
    EXPECT_TRUE(shell->window("Form32")->isVisible());

    auto* box = viewer->findChild<QCheckBox*>("CheckBox1");
    box->setChecked(false);
    shell->window("Form13")->show();
    EXPECT_EQ(box->isChecked(), ws.calibration->exp_use_extrapolation == 1);
    EXPECT_TRUE(box->isChecked());  // the first-start settings switch the continuation on
}

// The diagnostics window's button beside its memo opens the memo window, whose Update reads the loaded
// consultation again as a calibration replay and shows it in the main window and the values window.
TEST_F(WindowLinks, DiagnosticsWindowOpensTheMemoWindowWhoseUpdateReplaysTheLoadedConsultation) {
    QWidget* diagnostics = shell->window("Form19");
    QWidget* memo = shell->window("Form38");
    diagnostics->show();
    ASSERT_FALSE(memo->isVisible());
    diagnostics->findChild<QPushButton*>("MemoWindowButton")->click();
    EXPECT_TRUE(memo->isVisible());

    const std::filesystem::path tests = home.path() / "tests";
    std::filesystem::create_directories(tests);
    write_consultation_at(tests, *recorded_consultation(), {2024, 6, 7});
    const std::filesystem::path file = *std::filesystem::directory_iterator(tests);
    ws.core->store.current_consultation = file.string();
    ASSERT_TRUE(workstation::load_consultation(file, ws).ok());
    ASSERT_EQ(ws.core->store.calibration_replay, 0);
    ws.session->last_name = "Changed on screen";  // the replay reads the file again
    ws.core->store.work_mode = core::WorkMode::recall;
    ASSERT_FALSE(shell->window("Form10")->isVisible());

    memo->findChild<QPushButton*>("SpeedButton1")->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(ws.core->store.calibration_replay, 1);
    EXPECT_EQ(ws.session->test_count, 2);
    EXPECT_EQ(ws.session->last_name, "Doe");
    EXPECT_TRUE(shell->window("Form10")->isVisible());  // the values window shows the replay
    memo->hide();
    diagnostics->hide();
}

}  // namespace
}  // namespace spiro::app
