#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Test control and analysis: test loop flags (device::TestLoop, which the acquisition tick reads and sets),
// live display state.
#include <cstdint>
#include <string>

#include "device/test_loop.h"
#include "testing/back_extrapolation.h"

namespace spiro::testing {

struct TestingState : device::TestLoop {
    std::uint8_t show_qc = 0;  // quality-control window shown; kept in the settings file
    // The grade letter of each phase (grades.h), recomputed with every repeatability panel; empty until
    // the phase is graded.
    std::string grade_pre;
    std::string grade_post;
    // Where FEV values are measured from (the diagnostics window's choice).
    ExtrapolationMode extrapolation_mode = ExtrapolationMode::kNew;
};

}  // namespace spiro::testing
