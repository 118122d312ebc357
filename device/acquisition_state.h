#pragma once
// The working state of acquisition: the current report, its decoded and smoothed samples, the baseline,
// flow and volume, the motion channels and tilt, the live feedback, the room for the trial records, and the
// link watch.
#include <array>
#include <cstdint>

#include "device/baseline.h"
#include "device/live_feedback.h"
#include "device/report_ring.h"
#include "device/sample_decoding.h"
#include "device/smoothing.h"
#include "device/tilt.h"
#include "device/trial_room.h"

namespace spiro::device {

struct AcquisitionState {
    RingSlot hid_report_copy{};  // working copy of the report, indexed by report byte
    DecodedSamples decoded;
    SmoothingState smoothing;
    BaselineState baseline;
    double exp_signal = 0, insp_signal = 0;  // raw counts
    double exp_flow = 0, insp_flow = 0;      // L/s, each keeps its value while the other phase runs
    double signed_flow = 0;                  // L/s, expiration negative
    double volume = 0;                       // L, expiration adds
    std::int32_t exp_sample_count = 0, insp_sample_count = 0;
    std::uint8_t breath_started = 0;
    std::int32_t samples_since_start = 0;
    std::int32_t samples_counted = 0;
    std::int32_t current_test = 1;
    double accel_x = 0, accel_y = 0, accel_z = 0;
    TiltState tilt;
    std::int32_t hid_stall_count = 0;
    std::uint8_t climate_label_done = 0;
    LiveFeedbackState live;
    TrialRoom trial_room;  // the runs of the test's stored flows, and room for their trial records

    // Start's resets before the spirometer is checked: the sample count and the baseline's settling.
    void reset_counts_for_start() {
        samples_counted = 0;
        baseline.skip_settle = 0;
    }
    // Start's resets once a spirometer is present: no breath, no samples of either phase, no baseline.
    void reset_breath_for_start() {
        breath_started = 0;
        exp_sample_count = insp_sample_count = 0;
        baseline.baseline_taken = 0;
    }
};

}  // namespace spiro::device
