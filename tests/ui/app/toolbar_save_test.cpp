// The toolbar's Save of a test consultation in the running program with the patient window never opened:
// the patient comes from the Workstation's patient being edited, so the save needs no window. And what the
// status line says after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <string>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/device_state.h"
#include "patients/patients_state.h"
#include "new_patient_for_testing.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "ui/device/status_bar_view.h"
#include "ui/patients/patient_window.h"
#include "ui/testing/main_window.h"
#include "workstation/edited_patient.h"
#include "workstation/new_patient.h"
#include "workstation/patient_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;

TEST_F(StartedShellTest, ToolbarSaveTakesThePatientBeingEditedWithThePatientWindowNeverOpened) {
    // A new patient entered and saved as `spirotool session` does, through the workstation's actions alone:
    // its empty consultation, ready for testing.
    save_new_patient_for_testing(ws, messages, time);
    if (HasFatalFailure()) return;

    // Two recorded tests, and a manual report typed after the patient was saved.
    take_recorded_tests(*ws.session);
    workstation::take_manual_report(ws, "Seen today");
    workstation::settle_unchanged(ws);
    ASSERT_EQ(ws.patients->patient_data_saved, 0);  // typed, not yet saved
    messages.clear();

    shell->workflow()->press("SpeedButton14");  // Save
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_TRUE(ws.testing->tests_saved);
    // Saved, the patient being edited holds nothing unsaved: leaving the patient window would ask nothing.
    workstation::settle_unchanged(ws);
    EXPECT_EQ(ws.patients->patient_data_saved, 1);

    // The consultation holds the patient, both tests and the manual report typed last.
    core::ses read_back;
    core::StoreState store;
    const fs::path consultation = ws.core->store.current_consultation;
    const core::ConsultationReadResult read =
        core::read_consultation_file(consultation, read_back, store, core::ConsultationReadOptions{});
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(read_back.last_name, "Roe");
    EXPECT_EQ(read_back.first_name, "Ann");
    EXPECT_EQ(read_back.test_count, 2);
    ASSERT_TRUE(read.manual_report.has_value());
    EXPECT_EQ(*read.manual_report, "Seen today");
    // The results file beside the reports names the patient on its first line.
    const auto bytes = test::read_file_bytes(ws.patients->consultation_file_name);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "\"Last Name\",\"Roe\"");

    // Whether or not the program made the patient window, nobody opened it.
    const auto* window = shell->window<patients::PatientWindow>();
    EXPECT_TRUE(window == nullptr || !window->isVisible());
}

// Save sets the status line to "Saving to file..." and nothing later in the save changes it: after a Reject
// and a Save the line reads what Save did, as the window shows it once the save's events are handled and the
// status line is shown again (with the next toolbar showing or display frame), not the Reject before it.
TEST_F(StartedShellTest, SavesStepStaysOnTheStatusLineAfterTheSave) {
    save_new_patient_for_testing(ws, messages, time);
    if (HasFatalFailure()) return;
    // Two recorded tests kept, and a third one waiting for Accept or Reject.
    take_recorded_tests(*ws.session);
    ws.testing->awaiting_accept = 1;
    ws.testing->toolbar.accept_enabled = 1;
    ws.testing->toolbar.reject_enabled = 1;
    ws.testing->toolbar.save_enabled = 1;
    const QLabel* status_line = shell->main_window().status_bar_view().status_text3();

    shell->workflow()->press("SpeedButton5");  // Reject
    ASSERT_EQ(status_line->text().toStdString(), "Test Rejected");
    messages.clear();
    shell->workflow()->press("SpeedButton14");  // Save
    ASSERT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::recall);  // the tests were written

    QApplication::processEvents();
    shell->workflow()->show_toolbar();
    EXPECT_EQ(status_line->text().toStdString(), "Saving to file...");
    EXPECT_EQ(ws.device->link.status_bar.static_text3, "Saving to file...");
}

}  // namespace
}  // namespace spiro::app
