#pragma once
// The analysis of one ended test, in the fixed order the End of a test uses: segmentation and best
// segments, the recorded end volumes of both best segments, MVV for an MVV test, then the trial parameters
// and the back-extrapolation of the best expiratory and then the best inspiratory segment.
#include <cstdint>

#include "core/consultation_store.h"
#include "testing/back_extrapolation.h"

namespace spiro::testing {

// Test types (the manoeuvre): forced, slow and maximal voluntary ventilation.

// What the analysis needs from outside the store.
struct AnalysisOptions {
    core::TestType test_type = core::TestType::fvc;
    ExtrapolationMode extrapolation_mode = ExtrapolationMode::kNew;
};

// Runs End's analysis of test `test_number` (1..10; any other number does nothing) in place in `session`.
// The session's best, second and third test groups are 0 afterwards (segmentation clears them).
void analyse_ended_test(core::ses& session, int test_number, const AnalysisOptions& options);

// Segments test `test_number` of a consultation of `test_type` (which decides how its best segments are
// chosen, segment_trials) and records the end volumes of its two best segments, which the later
// recalculations of stored tests rely on.
void segment_test(core::ses& session, int test_number, core::TestType test_type);

}  // namespace spiro::testing
