/*
 * Rebuilds every derived value of a stored consultation's tests from their raw samples. The
 * top-level pass prepares the session's BMI, BTPS factors and continuation records, then rebuilds
 * each test's smoothed, baseline and volume-flow series from scratch, segments it, and finally
 * recalculates, ranks and compares all tests. Each test gets fresh smoothing, baseline and
 * integration state, so no test's result depends on the one before it. Conversion goes through the
 * same device flow functions a live test uses; BTPS scaling depends on the work mode and the
 * replay flag.
 */
#include "testing/consultation_reprocessing.h"

#include <array>

#include "core/store_units.h"
#include "device/baseline.h"
#include "device/btps.h"
#include "device/smoothing.h"
#include "testing/analysis_series.h"
#include "testing/best_tests.h"
#include "testing/repeatability.h"

namespace spiro::testing {

namespace {

// Calibration strokes and calibration replays are compared against the stroke volume itself, so
// only patient work modes get BTPS factors.
bool applies_btps(const ReprocessingOptions& options) {
    const core::WorkMode mode = options.work_mode;
    const bool calibration_stroke = mode == core::WorkMode::full_calibration ||
                                    mode == core::WorkMode::calibration_check ||
                                    mode == core::WorkMode::quick_calibration;
    return !calibration_stroke && !options.calibration_replay;
}

// The running conversion of one test: flow and volume as the acquisition keeps them, from zero.
struct Integration {
    double signed_flow = 0;  // L/s, expiration negative
    double volume = 0;       // L, expiration adds
};

// Turns one smoothed sample into signed flow and adds it to the running volume. Volume grows by
// flow divided by the sample rate: at 335 Hz, 3.35 L/s adds 0.01 L. Expiration is negated for the
// signed flow, but it adds to the volume.
void convert_sample(const core::ses& session, const ReprocessingOptions& options, bool btps, double rate,
                    double baseline, double smoothed, Integration& state) {
    if (smoothed > baseline) {
        double flow =
            device::expiratory_flow(session, options.flow, options.work_mode, smoothed - baseline).flow;
        if (btps) flow *= session.btps_exp_factor;
        state.signed_flow = -flow;
        state.volume += flow / rate;
    } else if (smoothed < baseline) {
        double flow =
            device::inspiratory_flow(session, options.flow, options.work_mode, baseline - smoothed).flow;
        if (btps) flow *= session.btps_ins_factor;
        state.signed_flow = flow;
        state.volume -= flow / rate;
    }
    // A sample exactly at the baseline repeats the previous flow and leaves the volume.
}

}  // namespace

// The BTPS factors must be set before any test is converted, because convert_sample reads them
// from the session.
void prepare_stored_session(core::ses& session) {
    session.bmi = 0;
    // A height of 0 leaves the BMI at 0 and avoids a division by zero. For example, 70 kg at 175
    // cm gives 70 / 1.75² ≈ 22.86.
    if (session.height_cm > 0) {
        const double metres = session.height_cm / 100.0;
        session.bmi = session.weight_kg / (metres * metres);
    }
    device::set_session_btps_factors(session);
    // The continuation records follow the coefficients the tests are converted with; whether they are used
    // is the switches' choice.
    device::compute_session_continuations(session);
}

void rebuild_test_series(core::ses& session, int test_number, const ReprocessingOptions& options) {
    // A test number outside the stored tests leaves everything unchanged.
    core::test_record* test = stored_test(session, test_number);
    if (test == nullptr) return;
    const std::size_t n = test->samples.size();
    // The assign calls reset the series to zeros, so baseline samples and a trailing partial group
    // keep volume and flow 0.
    test->smoothed.assign(n, 0.0);
    test->vol_flow.assign(n, core::vol_flow_point{});
    test->test_baseline = 0;

    const std::int32_t rate = analysis_sample_rate(session);
    const bool btps = applies_btps(options);
    device::SmoothingState smoothing;
    // The ring length of the live recording at this rate, so that a recalled test gives its live values.
    smoothing.smooth_len = device::smooth_len_for_rate(rate, device::kSmoothLen335);
    device::BaselineState baseline;
    Integration integration;

    std::array<std::int32_t, device::kSamplesPerReport> group{};
    // Only full groups are processed, so up to one group's worth of trailing samples stays zero.
    for (std::size_t first = 0; first + group.size() <= n; first += group.size()) {
        for (std::size_t j = 0; j < group.size(); ++j) group[j] = test->samples[first + j];
        device::smooth_report(smoothing, group);
        for (std::size_t j = 0; j < group.size(); ++j) test->smoothed[first + j] = smoothing.smoothed_now[j];
        // The count is raised before the comparison, so the group that brings it to
        // kBaselinePhaseEnd is already converted rather than measured.
        baseline.baseline_count += static_cast<std::int32_t>(group.size());
        if (baseline.baseline_count < device::kBaselinePhaseEnd) {
            device::get_baseline(baseline, group, /*test_running=*/false, *test);
            continue;
        }
        for (std::size_t j = 0; j < group.size(); ++j) {
            convert_sample(session, options, btps, rate, baseline.baseline, smoothing.smoothed_now[j],
                           integration);
            test->vol_flow[first + j] = {core::units_from_litres(integration.volume),
                                         core::units_from_litres_per_second(integration.signed_flow)};
        }
    }
}

void reprocess_consultation(core::ses& session, const ReprocessingOptions& options) {
    if (session.test_count < 1) return;
    prepare_stored_session(session);
    // Tests are numbered from 1, and each is segmented right after its series is rebuilt.
    for (int i = 1; i <= session.test_count; ++i) {
        rebuild_test_series(session, i, options);
        segment_test(session, i, options.analysis.test_type);
    }
    recalculate_tests(session, options.analysis.extrapolation_mode);
    // The best tests are picked only after recalculate_tests has ranked every test.
    fill_best_tests(session);
    find_variance(session);
}

}  // namespace spiro::testing
