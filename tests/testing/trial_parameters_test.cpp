#include "testing/trial_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analysis_fixture.h"

namespace spiro::testing::trial_parameters_test {
namespace {

using fixture::make_session;
using fixture::one_segment;
using fixture::record;

constexpr double kTolerance = 1e-12;

TEST(TrialParameters, RecordsTheVolumesAndFlowsAtTheSegmentEnds) {
    auto session = make_session(335);
    core::test_record& test = record(*session, 1, 50, [](int i) {
        return core::vol_flow_point{2.0 * i, -1.0 * i};
    });
    core::curve& c = one_segment(test, 5, 30, 10, true);
    extrapolate_graph(*session, 1, 1);
    EXPECT_EQ(c.start_volume, 10);
    EXPECT_EQ(c.start_aux, -5);
    EXPECT_EQ(c.end_volume, 60);
    EXPECT_EQ(c.end_aux, -30);

    // No segment (0), a number beyond curve_count, or a segment reaching past the recording: nothing.
    c.end_index = 50;
    extrapolate_graph(*session, 1, 1);
    EXPECT_EQ(c.end_volume, 60);
    extrapolate_graph(*session, 1, 0);
    extrapolate_graph(*session, 1, 2);
    EXPECT_EQ(test.curves[0].start_volume, 0);
}

TEST(TrialParameters, SegmentShorterThanThreeSecondsHasFev3AndFev6EqualToFvc) {
    auto session = make_session(335);
    // Volume 0.125 units per sample from s = 10, flow -3.75 units; e = 847 (838 samples, 2.5 s).
    //   fvc  = V(847) - V(10) = 0.125 * 837 = 104.625 units = 3.4875 L
    //   fev1 = V(345) - V(10) = 0.125 * 335 = 41.875 units = 1.395833 L
    //   fev3, fev6: e < s + 1005 and e < s + 2010, so both equal fvc
    //   FEF: constant flow, 3.75 / 15 = 0.25 L/s everywhere
    core::test_record& test = record(*session, 1, 1000, [](int i) {
        return core::vol_flow_point{i < 10 ? 0.0 : 0.125 * (i - 10), i < 10 ? 0.0 : -3.75};
    });
    core::curve& c = one_segment(test, 10, 847, 20, true);
    c.peak = -3.75;
    extrapolate_graph(*session, 1, 1);
    find_values(*session, 1, 1);
    EXPECT_NEAR(c.fvc, 104.625 / 30, kTolerance);
    EXPECT_NEAR(c.fev1, 41.875 / 30, kTolerance);
    EXPECT_EQ(c.fev3, c.fvc);
    EXPECT_EQ(c.fev6, c.fvc);
    EXPECT_NEAR(c.fev1_fvc, 41.875 / 104.625 * 100, kTolerance);
    EXPECT_NEAR(c.fev1_fev6, 41.875 / 104.625 * 100, kTolerance);
    EXPECT_NEAR(c.fev6_fvc, 100, kTolerance);
    EXPECT_NEAR(c.fev1_fvc_ratio, 41.875 / 104.625, kTolerance);
    EXPECT_NEAR(c.pef, 0.25, kTolerance);
    EXPECT_NEAR(c.exp_time, 838.0 / 335, kTolerance);
    for (double fef : {c.fef25, c.fef50, c.fef75, c.fef2575, c.fef7585}) EXPECT_NEAR(fef, 0.25, kTolerance);
    EXPECT_EQ(c.fivc, 0);
    EXPECT_EQ(c.pif, 0);
}

TEST(TrialParameters, FevAboveFvcIsCutToFvc) {
    auto session = make_session(335);
    // Volume rises 0.125 per sample to 50 at sample 400, then falls 0.0625 per sample; e = 560.
    //   fvc = V(560) - V(0) = 50 - 0.0625 * 160 = 40 units = 1.3333 L
    //   V(335) = 41.875 > 40, so fev1 is cut to fvc.
    core::test_record& test = record(*session, 1, 700, [](int i) {
        return core::vol_flow_point{i <= 400 ? 0.125 * i : 50 - 0.0625 * (i - 400), -2};
    });
    core::curve& c = one_segment(test, 0, 560, 100, true);
    extrapolate_graph(*session, 1, 1);
    find_values(*session, 1, 1);
    EXPECT_NEAR(c.fvc, 40.0 / 30, kTolerance);
    EXPECT_EQ(c.fev1, c.fvc);
}

TEST(TrialParameters, FefPointsAreTheFirstSamplesAboveEachShareOfTheVolume) {
    auto session = make_session(335);
    // V = 0, 10, 20, ..., 100 over samples 0..10, flow -(i + 1). D = 100.
    //   25 % (> 25): first V = 30 at i = 3; 50 % (> 50): V = 60 at i = 6 (V = 50 at i = 5 is not above);
    //   75 % (> 75): V = 80 at i = 8; 85 % (> 85): V = 90 at i = 9.
    //   fef25 = 4 / 15, fef50 = 7 / 15, fef75 = 9 / 15
    //   fef2575 = (4 + 5 + 6 + 7 + 8 + 9) / 15 / 6 = 39 / 90; fef7585 = (9 + 10) / 15 / 2 = 19 / 30
    core::test_record& test = record(*session, 1, 20, [](int i) {
        return core::vol_flow_point{10.0 * std::min(i, 10), -(i + 1.0)};
    });
    core::curve& c = one_segment(test, 0, 10, 10, true);
    extrapolate_graph(*session, 1, 1);
    find_values(*session, 1, 1);
    EXPECT_NEAR(c.fef25, 4.0 / 15, kTolerance);
    EXPECT_NEAR(c.fef50, 7.0 / 15, kTolerance);
    EXPECT_NEAR(c.fef75, 9.0 / 15, kTolerance);
    EXPECT_NEAR(c.fef2575, 39.0 / 90, kTolerance);
    EXPECT_NEAR(c.fef7585, 19.0 / 30, kTolerance);
}

TEST(TrialParameters, MeanFlowIsZeroWhenBothPointsFallOnOneSample) {
    auto session = make_session(335);
    // V = 0, then 100 from sample 1: all four shares are passed at sample 1 (flow -300).
    core::test_record& test = record(*session, 1, 10, [](int i) {
        return core::vol_flow_point{i == 0 ? 0.0 : 100.0, i == 1 ? -300.0 : -1.0};
    });
    core::curve& c = one_segment(test, 0, 5, 1, true);
    extrapolate_graph(*session, 1, 1);
    find_values(*session, 1, 1);
    EXPECT_NEAR(c.fef25, 20, kTolerance);
    EXPECT_NEAR(c.fef75, 20, kTolerance);
    EXPECT_EQ(c.fef2575, 0);
    EXPECT_EQ(c.fef7585, 0);
}

TEST(TrialParameters, NoVolumeBreathedOutLeavesTheFlowsAsTheyWere) {
    auto session = make_session(335);
    core::test_record& test = record(*session, 1, 10, [](int) { return core::vol_flow_point{5, -1}; });
    core::curve& c = one_segment(test, 0, 5, 2, true);
    c.fef25 = c.fef50 = c.fef75 = c.fef2575 = c.fef7585 = 7;
    c.exp_time = 7;
    c.fev1_fvc_ratio = 0.7;
    extrapolate_graph(*session, 1, 1);
    find_values(*session, 1, 1);
    EXPECT_EQ(c.fvc, 0);
    EXPECT_EQ(c.fev1, 0);  // e < s + 335: fev1 = fvc
    for (double kept : {c.fef25, c.fef50, c.fef75, c.fef2575, c.fef7585, c.exp_time}) EXPECT_EQ(kept, 7);
    EXPECT_EQ(c.fev1_fvc_ratio, 0.7);
}

struct InspiratoryCase {
    const char* name;
    double fall_per_sample;  // volume units
    double fivc;
    double pif;
    double fif50;
};

class InspiratoryValues : public ::testing::TestWithParam<InspiratoryCase> {};

TEST_P(InspiratoryValues, FromTheStartAndEndVolumes) {
    const InspiratoryCase& expected = GetParam();
    auto session = make_session(335);
    // Inspiration over samples 0..18 (19 samples): V = 30 - fall * i, flow 6 + i, peak 24.
    core::test_record& test = record(*session, 1, 30, [&](int i) {
        return core::vol_flow_point{30 - expected.fall_per_sample * i, 6.0 + i};
    });
    core::curve& c = one_segment(test, 0, 18, 18, false);
    c.peak = 24;
    c.fvc = 9.9;
    extrapolate_graph(*session, 1, 1);
    find_values(*session, 1, 1);
    EXPECT_NEAR(c.fivc, expected.fivc, kTolerance);
    EXPECT_NEAR(c.pif, expected.pif, kTolerance);
    EXPECT_NEAR(c.fif50, expected.fif50, kTolerance);
    EXPECT_NEAR(c.ins_time, 19.0 / 335, kTolerance);
    EXPECT_EQ(c.fvc, 9.9);  // an inspiratory segment never touches FVC
}

INSTANTIATE_TEST_SUITE_P(
    TrialParameters, InspiratoryValues,
    ::testing::Values(
        // 0.5 per sample: FIVC = 9 / 30 = 0.3 L, PIF = 24 / 15. Halfway level 30 - 0.3 * 15 = 25.5; the
        // first volume below it is V(10) = 25, flow 16: FIF50 = 16 / 15.
        InspiratoryCase{"Normal", 0.5, 0.3, 24.0 / 15, 16.0 / 15},
        // 0.25 per sample: 4.5 / 30 = 0.15 L < 0.2, so FIVC and PIF are 0. The halfway level is then the
        // start volume 30; the first volume below it is V(1) = 29.75, flow 7: FIF50 = 7 / 15.
        InspiratoryCase{"BelowPointTwoLitre", 0.25, 0, 0, 7.0 / 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrialParameters, ZeroSampleRateBecomes335BeforeDividing) {
    auto session = make_session(0);
    core::test_record& test = record(*session, 1, 10, [](int i) {
        return core::vol_flow_point{30.0 * i, -20};
    });
    core::curve& c = one_segment(test, 0, 5, 2, true);
    extrapolate_graph(*session, 1, 1);
    find_values(*session, 1, 1);
    EXPECT_EQ(session->sample_rate, 335);
    EXPECT_NEAR(c.exp_time, 6.0 / 335, kTolerance);
}

}  // namespace
}  // namespace spiro::testing::trial_parameters_test
