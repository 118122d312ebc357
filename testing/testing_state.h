#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Test control and analysis: test loop flags (device::TestLoop, which the acquisition tick reads and sets),
// live display state.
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
    std::uint8_t vt_window_shown = 0;  // the volume-time composite window is meant to be shown

    GraphState graph;  // the main window's graphs (graph_state.h)
    std::uint8_t test_type_changed = 0;  // the test type was changed since the consultation was loaded
};

}  // namespace spiro::testing
