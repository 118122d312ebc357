#pragma once
// The test-loop flags that the acquisition tick and a spirometer's removal read and set, and the toolbar they
// enable and disable. The testing state holds them (TestingState derives from TestLoop), so they exist once
// and the device side needs nothing of the workflow's state.
#include <cstdint>

#include "core/toolbar_state.h"

namespace spiro::device {

struct TestLoop {
    std::uint8_t test_running = 0;     // a Start loop is active
    std::uint8_t acquiring = 0;        // the acquisition tick records samples only while 1
    std::uint8_t test_finished = 0;    // the running test has ended
    std::uint8_t awaiting_accept = 0;  // an ended test waits for Accept or Reject
    std::uint8_t dolphin_running = 0;  // the flow monitor records
    core::ToolbarState toolbar;
};

}  // namespace spiro::device
