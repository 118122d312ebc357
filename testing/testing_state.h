#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Test control and analysis: test loop flags (device::TestLoop, which the acquisition tick reads and sets),
// the workflow's flags, live display state.
#include <cstdint>
#include <string>

#include "device/test_loop.h"
#include "testing/back_extrapolation.h"
#include "testing/graph_state.h"

namespace spiro::testing {

struct TestingState : device::TestLoop {
    std::uint8_t show_qc = 0;  // quality-control window shown; kept in the settings file
    // 1 while the quality-criteria text window is meant to be shown (its toolbar button toggles it).
    std::uint8_t qc_window_shown = 0;
    // The grade letter of each phase (grades.h), recomputed with every repeatability panel; empty until
    // the phase is graded.
    std::string grade_pre;
    std::string grade_post;
    // Where FEV values are measured from (the diagnostics window's choice).
    ExtrapolationMode extrapolation_mode = ExtrapolationMode::kNew;

    // ---- Test workflow (workstation/recording_workflow.h) ----
    std::uint8_t start_pressed = 0;         // a Start loop runs; read by the graph's mouse handler
    std::uint8_t test_type_locked = 0;      // the manoeuvre type may not be changed
    std::int32_t progress_click_count = 0;  // clicks on the progress bar
    std::uint8_t calibration_analysed = 0;  // Save has analysed the calibration strokes
    std::uint8_t patient_saved = 0;
    std::uint8_t predicted_click_flag = 0;
    std::uint8_t show_all_tests = 0;  // last state of the all-tests arrow of the main graph
    // 1 once the operator picked a best test in the test panel (the report and the export then use the
    // choices); the patient window clears it when another patient or consultation is shown.
    std::uint8_t best_tests_chosen = 0;
    std::uint8_t best_toggle_clicked = 0;  // set by a best-test click, cleared when a consultation is read
    std::uint8_t print_from_patients = 0;
    // Lowest and highest level of the raw-signal gauge since Start (gauge units, 1024 - level).
    double amp_low = 10000, amp_high = 0;
    // Stroke automation: what was pressed for the current stroke, and Save for the run.
    std::uint8_t auto_test_ended = 0;
    std::uint8_t auto_test_accepted = 0;
    std::uint8_t auto_saved = 0;
    // ---- end of test workflow ----

    std::uint8_t vt_window_shown = 0;  // the volume-time composite window is meant to be shown

    GraphState graph;                    // the main window's graphs (graph_state.h)
    std::uint8_t test_type_changed = 0;  // the test type was changed since the consultation was loaded
};

}  // namespace spiro::testing
