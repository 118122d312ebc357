#pragma once
// Reprocessing of the tests of a consultation read from its file. The file keeps only each test's raw
// samples; every derived value is rebuilt here through the same steps as a live test: moving average,
// baseline, calibration polynomial (with the high-flow continuation), BTPS factors and volume integration,
// then segmentation and the trial values of every test.
//
// The working state (baseline, smoothing ring, running volume and flow) is local to each test, so that a
// reprocessing never disturbs a running acquisition and every test starts from zero volume.
#include <cstdint>

#include "core/consultation_store.h"
#include "device/flow_conversion.h"
#include "testing/manoeuvre_analysis.h"

namespace spiro::testing {

// What the reprocessing takes from outside the store.
struct ReprocessingOptions {
    // The calibration switches in force (`exp_use_extrapolation`, `insp_use_extrapolation`,
    // `use_table_calibration` with `flow_table`).
    device::FlowSwitches flow;
    // Work modes `full_calibration`, `calibration_check` and `quick_calibration` (calibration strokes) and
    // calibration replays convert without BTPS factors; work mode `full_calibration` also converts without
    // the high-flow continuation.
    core::WorkMode work_mode = core::WorkMode::recall;
    bool calibration_replay = false;
    AnalysisOptions analysis;  // test type and where FEV values are measured from
};

// Prepares the session for conversion: body-mass index, BTPS factors and the high-flow continuation
// records, all from the session's own values.
void prepare_stored_session(core::ses& session);

// Rebuilds the smoothed samples, the baseline and the volume-flow series of test `test_number`
// (1..test_count) from its raw samples. Every full group of four samples is converted, as it was live; the
// first 480 samples form the baseline and hold volume and flow 0, as do the samples of an incomplete last
// group.
void rebuild_test_series(core::ses& session, int test_number, const ReprocessingOptions& options);

// The whole reprocessing of a consultation just read: preparation, every test's series and segments, then
// every test's trial values and the ranking (recalculate_tests), the best tests (rank 1, replaced by the
// operator's choice where above 0) and repeatability. Does nothing for a consultation without tests.
void reprocess_consultation(core::ses& session, const ReprocessingOptions& options);

}  // namespace spiro::testing
