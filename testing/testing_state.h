#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Test control and analysis: test loop flags, live display state.

namespace spiro::testing {

struct TestingState {};

}  // namespace spiro::testing
