// Rebuilding a stored test from its raw samples, checked against hand arithmetic on simple signals: the
// baseline window, the 20-sample moving average, the polynomial, the BTPS switch and the volume integration.
#include "testing/consultation_reprocessing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "core/consultation_reader.h"
#include "support/temp_folder.h"

namespace spiro::core {
namespace {

using testing::prepare_stored_session;
using testing::rebuild_test_series;
using testing::reprocess_consultation;
using testing::ReprocessingOptions;

// A linear polynomial makes flows easy to follow: 0.01 L/s per count out, 0.02 L/s per count in.
std::unique_ptr<ses> linear_session() {
    auto s = std::make_unique<ses>();
    s->sample_rate = 335;
    s->pressure = 760;
    s->room_temp = 22;
    s->flow_temp = 32;
    s->exp_coef[0] = 0.01;
    s->ins_coef[0] = 0.02;
    return s;
}

// Samples at 512, and from `step_at` on at 512 + `step` until `step_end`, then 512 again.
void set_samples(test_record& test, int n, int step_at, int step, int step_end) {
    test.n_samples = n;
    test.samples.assign(static_cast<std::size_t>(n), 512);
    for (int k = step_at; k < std::min(step_end, n); ++k)
        test.samples[static_cast<std::size_t>(k)] = 512 + step;
}

ReprocessingOptions without_btps() {
    ReprocessingOptions options;
    options.calibration_replay = true;
    return options;
}

TEST(StoredTestSeries, ConvertsEveryFullGroupAfterTheBaselineWindow) {
    auto s = linear_session();
    s->test_count = 1;
    // Baseline window: samples 76..475, all 512. The step of 100 counts starts at 478, inside the group
    // 476..479, which is the first group converted. 1,002 samples: 250 full groups and two samples over.
    set_samples(s->test(1), 1002, 478, 100, 2000);
    prepare_stored_session(*s);
    rebuild_test_series(*s, 1, without_btps());
    const test_record& t = s->test(1);

    EXPECT_EQ(t.test_baseline, 512.0);
    ASSERT_EQ(t.vol_flow.size(), 1002u);
    for (int k = 0; k <= 477; ++k) {
        ASSERT_EQ(t.vol_flow[k].volume, 0.0) << k;
        ASSERT_EQ(t.vol_flow[k].flow, 0.0) << k;
    }
    // Smoothed sample i (i >= 478) averages the 20 samples ending at it: 512 + 5 × (i − 477), at most 612.
    EXPECT_EQ(t.smoothed[478], 517.0);
    EXPECT_EQ(t.smoothed[496], 607.0);
    EXPECT_EQ(t.smoothed[497], 612.0);
    // Flow 0.01 × 5 = 0.05 L/s out: −0.75 in 1/15 L/s; volume 0.05 / 335 L in 1/30 L.
    EXPECT_DOUBLE_EQ(t.vol_flow[478].flow, -0.75);
    EXPECT_DOUBLE_EQ(t.vol_flow[478].volume, 0.05 / 335 * 30);
    // From 497 on the flow is 1 L/s. Volume at 999: ramp 0.01 × 5 × (1 + ... + 19) = 9.5, then 503 samples
    // (497..999) of 1 L/s: (9.5 + 503) / 335 L.
    EXPECT_DOUBLE_EQ(t.vol_flow[999].flow, -15.0);
    EXPECT_NEAR(t.vol_flow[999].volume, (9.5 + 503) / 335 * 30, 1e-9);  // 45.8955...
    // The last two samples make no full group and stay 0.
    EXPECT_EQ(t.vol_flow[1000].volume, 0.0);
    EXPECT_EQ(t.vol_flow[1001].flow, 0.0);
}

TEST(StoredTestSeries, AppliesTheBtpsFactorsOutsideCalibrationWork) {
    auto s = linear_session();
    s->test_count = 2;
    set_samples(s->test(1), 1000, 600, 100, 2000);
    set_samples(s->test(2), 1000, 600, -50, 2000);  // inspiration: 50 counts below the baseline
    prepare_stored_session(*s);
    // 760 mmHg: out at the flow temperature 32 °C (PH2O 36), in at the room temperature 22 °C (PH2O 20).
    const double exp_factor = (760.0 - 36) * 310 / (713.0 * 305);
    const double ins_factor = (760.0 - 20) * 310 / (713.0 * 295);
    EXPECT_DOUBLE_EQ(s->btps_exp_factor, exp_factor);
    EXPECT_DOUBLE_EQ(s->btps_ins_factor, ins_factor);

    struct Case {
        std::int32_t work_mode;
        bool replay;
        bool btps;
    };
    for (const Case c : {Case{2, false, true}, Case{1, false, true}, Case{3, false, false},
                         Case{4, false, false}, Case{5, false, false}, Case{2, true, false}}) {
        ReprocessingOptions options;
        options.work_mode = core::WorkMode{c.work_mode};
        options.calibration_replay = c.replay;
        rebuild_test_series(*s, 1, options);
        rebuild_test_series(*s, 2, options);
        // Full step out: 1 L/s; in: 0.02 × 50 = 1 L/s, positive flow and falling volume.
        EXPECT_DOUBLE_EQ(s->test(1).vol_flow[900].flow, -15.0 * (c.btps ? exp_factor : 1)) << c.work_mode;
        EXPECT_DOUBLE_EQ(s->test(2).vol_flow[900].flow, 15.0 * (c.btps ? ins_factor : 1)) << c.work_mode;
        EXPECT_LT(s->test(2).vol_flow[900].volume, 0.0);
    }
}

TEST(StoredTestSeries, ASampleAtTheBaselineRepeatsTheFlowAndKeepsTheVolume) {
    auto s = linear_session();
    s->test_count = 1;
    // Out from 600 to 619 (20 samples), then back at 512: from 639 on the average is 512 again.
    set_samples(s->test(1), 800, 600, 100, 620);
    prepare_stored_session(*s);
    rebuild_test_series(*s, 1, without_btps());
    const test_record& t = s->test(1);
    // Sample 638 averages one sample of 612: 0.05 L/s. From 639 on the flow repeats that, the volume stays.
    EXPECT_DOUBLE_EQ(t.vol_flow[638].flow, -0.75);
    for (int k = 639; k < 800; ++k) {
        ASSERT_EQ(t.vol_flow[k].flow, t.vol_flow[638].flow) << k;
        ASSERT_EQ(t.vol_flow[k].volume, t.vol_flow[638].volume) << k;
    }
}

TEST(StoredTestSeries, EveryTestStartsFromZeroVolume) {
    auto s = linear_session();
    s->test_count = 2;
    set_samples(s->test(1), 1000, 600, 100, 900);
    set_samples(s->test(2), 1000, 600, 100, 900);
    reprocess_consultation(*s, without_btps());
    EXPECT_EQ(s->test(2).vol_flow[700].volume, s->test(1).vol_flow[700].volume);
    EXPECT_GT(s->test(1).curve_count, 0);
}

// Samples and coefficients no device could produce are rebuilt and analysed without a fault.
TEST(StoredTestSeries, HostileSamplesAndCoefficientsAreProcessedWithoutAFault) {
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const std::int32_t small = std::numeric_limits<std::int32_t>::min();
    for (const double c1 :
         {0.01, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        auto s = linear_session();
        s->exp_coef[0] = c1;
        s->ins_coef[4] = c1;
        s->test_count = 3;
        test_record& t1 = s->test(1);
        t1.n_samples = 3000;
        t1.samples.resize(3000);
        for (int k = 0; k < 3000; ++k) t1.samples[k] = (k / 7) % 2 ? big : small;
        set_samples(s->test(2), 3, 0, 0, 0);  // fewer samples than one group
        set_samples(s->test(3), 0, 0, 0, 0);  // none
        reprocess_consultation(*s, {});
        EXPECT_EQ(s->test(1).vol_flow.size(), 3000u);
        EXPECT_EQ(s->test(3).vol_flow.size(), 0u);
    }
}

// A consultation written, read and reprocessed: the high-flow continuation is computed from the session's
// coefficients and used for signals above 390 counts out and 290 in.
TEST(StoredTestSeries, UsesTheContinuationAboveItsAnchor) {
    test::TempFolder folder;
    auto s = linear_session();
    s->exp_coef[1] =
        -1e-5;  // 0.01·x − 0.00001·x²: slope between 370 and 390 is 0.01 − 0.00001 × 760 = 0.0024
    s->test_count = 1;
    set_samples(s->test(1), 1000, 500, 450, 2000);  // 450 counts out: 60 above the anchor at 390
    prepare_stored_session(*s);
    EXPECT_EQ(s->exp_tail.x2, 390);
    EXPECT_EQ(s->ins_tail.x2, 290);

    ReprocessingOptions options = without_btps();
    options.flow.exp_use_extrapolation = 1;
    rebuild_test_series(*s, 1, options);
    // f(390) = 3.9 − 1.521 = 2.379; continuation at 450: 2.379 + 60 × 0.0024 = 2.523 L/s.
    EXPECT_NEAR(s->test(1).vol_flow[900].flow, -2.523 * 15, 1e-9);

    options.work_mode = core::WorkMode::full_calibration;  // full calibration: the polynomial itself, f(450)
                                                           // = 4.5 − 2.025 = 2.475
    rebuild_test_series(*s, 1, options);
    EXPECT_NEAR(s->test(1).vol_flow[900].flow, -2.475 * 15, 1e-9);

    options.work_mode = core::WorkMode::recall;
    options.flow.exp_use_extrapolation = 0;
    rebuild_test_series(*s, 1, options);
    EXPECT_NEAR(s->test(1).vol_flow[900].flow, -2.475 * 15, 1e-9);
}

}  // namespace
}  // namespace spiro::core
