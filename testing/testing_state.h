#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Test control and analysis: test loop flags (device::TestLoop, which the acquisition tick reads and sets),
// the workflow's flags, live display state.
#include <cstdint>
#include <string>

#include "device/recording_loop_flags.h"
#include "testing/back_extrapolation.h"
#include "testing/graph_state.h"

namespace spiro::testing {

// Amplitude gauge's lowest level before a test has any.
inline constexpr double kAmpLowStart = 10000;

struct TestingState : device::TestLoop {
    std::uint8_t show_qc = 0;  // quality-control window shown; kept in the settings file
    // True while the quality-criteria text window is meant to be shown (its toolbar button toggles it).
    bool qc_window_shown = false;
    // The grade letter of each phase (grades.h), recomputed with every repeatability panel; empty until
    // the phase is graded.
    std::string grade_pre;
    std::string grade_post;
    // Where FEV values are measured from (the diagnostics window's choice).
    ExtrapolationMode extrapolation_mode = ExtrapolationMode::kNew;

    // ---- Test workflow (workstation/recording_workflow.h) ----
    bool start_pressed = false;             // a Start loop runs; read by the graph's mouse handler
    bool test_type_locked = false;          // the manoeuvre type may not be changed
    std::int32_t progress_click_count = 0;  // clicks on the progress bar
    bool calibration_analysed = false;      // Save has analysed the calibration strokes
    // The tests of the main window are saved (Start clears it, a save sets it); the patient window's own
    // saved state is patients::PatientsState::patient_saved.
    bool tests_saved = false;
    bool show_all_tests = false;  // last state of the all-tests arrow of the main graph
    // Lowest and highest level of the raw-signal gauge since Start (gauge units, 1024 - level).
    double amp_low = kAmpLowStart, amp_high = 0;
    // Stroke automation: what was pressed for the current stroke, and Save for the run.
    bool auto_test_ended = false;
    bool auto_test_accepted = false;
    bool auto_saved = false;
    // ---- end of test workflow ----

    bool vt_window_shown = false;  // the volume-time composite window is meant to be shown

    GraphState graph;                // the main window's graphs (graph_state.h)
    bool test_type_changed = false;  // the test type was changed since the consultation was loaded

    // Start's resets: the stroke automation of a new stroke; and, once a spirometer is present, the gauge's
    // range, the predicted overlay, the locked test type and the all-tests arrow.
    void reset_stroke_automation() { auto_test_ended = auto_test_accepted = auto_saved = false; }
    void reset_for_start() {
        amp_low = kAmpLowStart;
        amp_high = 0;
        graph.predicted_shown = false;
        test_type_locked = true;
        show_all_tests = true;
    }
};

}  // namespace spiro::testing
