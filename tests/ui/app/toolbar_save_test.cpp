// The toolbar's Save of a test consultation in the running program with the patient window never opened:
// the patient comes from the Workstation's patient being edited, so the save needs no window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "patients/patients_state.h"
#include "new_patient_for_testing.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "ui/patients/patient_window.h"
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
    const auto recorded = recorded_consultation();
    ws.session->tests = recorded->tests;
    ws.session->test_count = recorded->test_count;
    ws.session->next_test = recorded->next_test;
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

}  // namespace
}  // namespace spiro::app
