#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Test control and analysis: test loop flags, live display state.
#include <cstdint>
#include <string>

#include "testing/toolbar_state.h"

namespace spiro::testing {

struct TestingState {
    std::uint8_t show_qc = 0;  // quality-control window shown; kept in the settings file
    // The grade letter of each phase (grades.h), recomputed with every repeatability panel; empty until
    // the phase is graded.
    std::string grade_pre;
    std::string grade_post;

    // ---- Test loop flags (read and set by the acquisition tick) ----
    std::uint8_t test_running = 0;     // a Start loop is active
    std::uint8_t acquiring = 0;        // the acquisition tick records samples only while 1
    std::uint8_t test_finished = 0;    // the running test has ended
    std::uint8_t awaiting_accept = 0;  // an ended test waits for Accept or Reject
    std::uint8_t dolphin_running = 0;  // the flow monitor records
    ToolbarState toolbar;
    // ---- end of test loop flags ----
    std::uint8_t test_type_changed = 0;  // the test type was changed since the consultation was loaded

};

}  // namespace spiro::testing
