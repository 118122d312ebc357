// End's analysis of whole recordings: segmentation, trial parameters and back-extrapolation in their order.
#include "testing/manoeuvre_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis_fixture.h"

namespace spiro::testing::manoeuvre_analysis_test {
namespace {

using fixture::make_session;
using fixture::record;

constexpr double kTolerance = 1e-12;

// A full FVC blow at 335 samples per second, n = 2010:
//   0..9        V 0                          flow 0       quiet
//   10..19      V 0                          flow -0.05   flow leaves zero without volume
//   20..24      V 0.5 * (i - 19)             flow -1      slow creep: V(24) = 2.5
//   25..58      V 2.5 + 3 * (i - 24)         flow -100    the blast
//   59          V 107.5                      flow -120    peak flow
//   60..1019    V 107.5 + 0.0625 * (i - 59)  flow -5      slow emptying: V(1019) = 167.5
//   1020..1999  V 167.5                      flow 0       plateau
//   2000..2009  V 167.5 - (i - 1999)         flow +10     inspiration
core::vol_flow_point full_blow(int i) {
    if (i <= 9) return {0, 0};
    if (i <= 19) return {0, -0.05};
    if (i <= 24) return {0.5 * (i - 19), -1};
    if (i <= 58) return {2.5 + 3 * (i - 24), -100};
    if (i == 59) return {107.5, -120};
    if (i <= 1019) return {107.5 + 0.0625 * (i - 59), -5};
    if (i <= 1999) return {167.5, 0};
    return {167.5 - (i - 1999), 10};
}
constexpr int kFullBlowSamples = 2010;

// A short blow (under one second) at 335 samples per second, n = 420:
//   0..4     V 0                       flow 0
//   5..9     V i - 4                   flow -20
//   10..29   V 5 + 4 * (i - 9)         flow -60   peak at 10; V(29) = 85
//   30..99   V 85 + 0.25 * (i - 29)    flow -10   V(99) = 102.5
//   100..419 V 102.5                   flow 0
core::vol_flow_point short_blow(int i) {
    if (i <= 4) return {0, 0};
    if (i <= 9) return {i - 4.0, -20};
    if (i <= 29) return {5 + 4.0 * (i - 9), -60};
    if (i <= 99) return {85 + 0.25 * (i - 29), -10};
    return {102.5, 0};
}
constexpr int kShortBlowSamples = 420;

TEST(EndAnalysis, FullBlow) {
    auto session = make_session(335);
    core::test_record& test = record(*session, 1, kFullBlowSamples, full_blow);
    analyse_ended_test(*session, 1, {});

    // Segments: expiratory 10..1019 (the plateau zeros extend it), inspiratory 2000..2006 (n - 4).
    ASSERT_EQ(test.curve_count, 2);
    ASSERT_EQ(test.best_exp_curve, 1);
    ASSERT_EQ(test.best_ins_curve, 2);
    const core::curve& blow = test.curve_at(1);

    // Start: back from the peak at 59, the first flow not below -0.1 is -0.05 at 19.
    EXPECT_EQ(blow.start_index, 19);
    EXPECT_EQ(blow.peak_index, 59);
    EXPECT_EQ(blow.peak, -120);
    // End: the 2nd flow above 3.0 is at 2001; the last flow <= 0 before it is at 1999, so
    // limit = 1999 - 335 = 1664 and window = 1664 - 59 = 1605 > 335.
    // dv(i) = (V(i + 335) - V(i)) / 30. For i in 685..1019, V(i + 335) = 167.5 and
    // V(i + 335) - V(i) = 60 - 0.0625 (i - 59), below 0.75 (0.025 L) first at i - 59 = 949, i = 1008
    // (0.6875). At i = 1007 it is 0.75, exactly 0.025 L, which does not count.
    EXPECT_EQ(blow.end_index, 1008 + 335);
    EXPECT_EQ(blow.segment_mark, 1343);
    EXPECT_DOUBLE_EQ(blow.end_volume_change, 0.6875 / 30);
    EXPECT_EQ(blow.end_window, 1605);

    // Volumes: V(19) = 0, V(1343) = 167.5.
    EXPECT_EQ(blow.start_volume, 0);
    EXPECT_EQ(blow.start_aux, -0.05);
    EXPECT_EQ(blow.end_volume, 167.5);
    EXPECT_EQ(blow.end_aux, 0);
    EXPECT_NEAR(blow.fvc, 167.5 / 30, kTolerance);  // 5.5833 L
    EXPECT_NEAR(blow.pef, 120.0 / 15, kTolerance);  // 8 L/s

    // FEF points (D = 167.5): 25 % = 41.875 passed at 38 (44.5); 50 % = 83.75 at 52 (86.5);
    // 75 % = 125.625 at 350 (125.6875; V(349) = 125.625 is not above); 85 % = 142.375 at 618 (142.4375).
    EXPECT_NEAR(blow.fef25, 100.0 / 15, kTolerance);
    EXPECT_NEAR(blow.fef50, 100.0 / 15, kTolerance);
    EXPECT_NEAR(blow.fef75, 5.0 / 15, kTolerance);
    // Flows 38..350: 21 x -100 (38..58), -120 (59), 291 x -5 (60..350): -3675 over 313 samples.
    EXPECT_NEAR(blow.fef2575, 3675.0 / 15 / 313, kTolerance);
    EXPECT_NEAR(blow.fef7585, 5.0 / 15, kTolerance);  // 350..618 all at -5
    // FEV1 from the segment start, kept as the FEV1/FVC fraction: V(354) - V(19) = 107.5 + 0.0625 * 295.
    EXPECT_NEAR(blow.fev1_fvc_ratio, 125.9375 / 167.5, kTolerance);

    // Back-extrapolation: windows of 27 from 19 to 32; rises 68.5, 71, 73.5, 76, 78.5, then 81 from 24 on:
    // steepest at 24, idx = 38, slope 81 / 27 = 3, V(38) = 44.5. d(a) = 44.5 - (38 - a) * 3:
    // d(24) = 2.5 > 0, d(23) = -0.5. Time zero t0 = 24.
    EXPECT_EQ(blow.extrap_index, 5);
    EXPECT_EQ(blow.slope_x, 5);
    EXPECT_EQ(blow.slope_aux1, 19);
    EXPECT_EQ(blow.slope_aux2, 44.5);
    EXPECT_NEAR(blow.slope_angle, std::atan(44.5 / 14) * 57.295, kTolerance);
    EXPECT_NEAR(blow.bev, 2.5 / 30, kTolerance);  // V(24) - V(19)
    EXPECT_NEAR(blow.bev_percent, 2.5 / 167.5 * 100, kTolerance);
    EXPECT_NEAR(blow.exp_time, (1343 - 19 + 1) / 335.0, kTolerance);
    EXPECT_NEAR(blow.fet, (1343 - 38 + 1) / 335.0, kTolerance);
    EXPECT_NEAR(blow.time_to_peak, (59 - 24) / 335.0, kTolerance);
    // FEV from time zero: V(359) - V(24) = 126.25 - 2.5; V(1029) - V(24) = 167.5 - 2.5;
    // 24 + 2010 >= 1343, so FEV6 = FVC.
    EXPECT_EQ(blow.zero_index, 24 + 335);
    EXPECT_NEAR(blow.fev1, 123.75 / 30, kTolerance);
    EXPECT_NEAR(blow.fev3, 165.0 / 30, kTolerance);
    EXPECT_EQ(blow.fev6, blow.fvc);
    EXPECT_NEAR(blow.fev1_fvc, 123.75 / 167.5 * 100, kTolerance);
    EXPECT_NEAR(blow.fev1_fev6, 123.75 / 167.5 * 100, kTolerance);
    EXPECT_NEAR(blow.fev6_fvc, 100, kTolerance);

    // Inspiration 2000..2006: V 166.5 -> 160.5, FIVC = 6 / 30 = 0.2 L (not below 0.2, so kept),
    // PIF = 10 / 15. Halfway level 166.5 - 0.2 * 15 = 163.5; V(2003) = 163.5 is not below it, V(2004) is.
    const core::curve& breath_in = test.curve_at(2);
    EXPECT_EQ(breath_in.start_index, 2000);
    EXPECT_EQ(breath_in.end_index, 2006);
    EXPECT_NEAR(breath_in.fivc, 0.2, kTolerance);
    EXPECT_NEAR(breath_in.pif, 10.0 / 15, kTolerance);
    EXPECT_NEAR(breath_in.fif50, 10.0 / 15, kTolerance);
    EXPECT_NEAR(breath_in.ins_time, 7.0 / 335, kTolerance);
    // Its peak is its first sample: no back-extrapolation.
    EXPECT_EQ(breath_in.zero_index, 0);
    EXPECT_EQ(breath_in.bev, 0);

    EXPECT_EQ(test.mvv, 0);  // not an MVV test
    EXPECT_EQ(blow.fif50, 0);
}

TEST(EndAnalysis, ShortBlowHasFev1EqualToFvc) {
    auto session = make_session(335);
    core::test_record& test = record(*session, 1, kShortBlowSamples, short_blow);
    analyse_ended_test(*session, 1, {});
    ASSERT_EQ(test.curve_count, 1);
    EXPECT_EQ(test.best_ins_curve, 0);
    const core::curve& blow = test.curve_at(1);

    // Start stays 5 (every flow from 5 to the peak at 10 is below -0.1). limit = 420 - 341 = 79,
    // window 79 - 10 = 69 <= 335: no end from the criterion; the last change computed is at 79:
    // (V(414) - V(79)) / 30 = (102.5 - 97.5) / 30.
    EXPECT_EQ(blow.start_index, 5);
    EXPECT_EQ(blow.end_index, 99);
    EXPECT_EQ(blow.segment_mark, 99);
    EXPECT_EQ(blow.end_window, 69);
    EXPECT_NEAR(blow.end_volume_change, 5.0 / 30, kTolerance);

    // FVC = (V(99) - V(5)) / 30 = 101.5 / 30. The blow lasts less than one second after both the start
    // and time zero: FEV1 = FEV3 = FEV6 = FVC.
    EXPECT_NEAR(blow.fvc, 101.5 / 30, kTolerance);
    EXPECT_EQ(blow.fev1, blow.fvc);
    EXPECT_EQ(blow.fev3, blow.fvc);
    EXPECT_EQ(blow.fev6, blow.fvc);
    EXPECT_NEAR(blow.fev1_fvc, 100, kTolerance);
    EXPECT_NEAR(blow.fev1_fvc_ratio, 1, kTolerance);
    EXPECT_NEAR(blow.pef, 4, kTolerance);
    // Constant flow -60 from the 25 % point (V > 26.375 first at 15) to the 75 % point (V > 77.125 at 28).
    EXPECT_NEAR(blow.fef2575, 4, kTolerance);
    // 85 % (V > 87.275) at 39: flows 28..39 are 2 x -60 and 10 x -10 = -220 over 12 samples.
    EXPECT_NEAR(blow.fef7585, 220.0 / 15 / 12, kTolerance);

    // pk - s = 5: L = 5, one window (5..10) rising 8, idx = 5 + 3 = 8, slope 1.6, V(8) - V(5) = 3.
    // d(7) = 3 - 1.6 = 1.4 > 0, d(6) = 3 - 3.2 < 0: t0 = 7.
    EXPECT_EQ(blow.extrap_index, 2);
    EXPECT_EQ(blow.zero_index, 7 + 335);
    EXPECT_NEAR(blow.bev, 2.0 / 30, kTolerance);  // V(7) - V(5)
    EXPECT_NEAR(blow.slope_angle, std::atan(3.0 / 1) * 57.295, kTolerance);
    EXPECT_NEAR(blow.fet, (99 - 8 + 1) / 335.0, kTolerance);
    EXPECT_NEAR(blow.time_to_peak, 3 / 335.0, kTolerance);
}

TEST(EndAnalysis, ModeOffMeasuresFevFromTheSegmentStart) {
    auto session = make_session(335);
    core::test_record& test = record(*session, 1, kFullBlowSamples, full_blow);
    analyse_ended_test(*session, 1,
                       {.test_type = core::TestType::fvc, .extrapolation_mode = ExtrapolationMode::kOff});
    const core::curve& blow = test.curve_at(1);
    // From s = 19: V(354) - V(19) = 125.9375; V(1024) - V(19) = 167.5 (19 + 1005 < 1343); FEV6 = FVC.
    EXPECT_EQ(blow.zero_index, 19 + 335);
    EXPECT_NEAR(blow.fev1, 125.9375 / 30, kTolerance);
    EXPECT_NEAR(blow.fev3, 167.5 / 30, kTolerance);
    EXPECT_EQ(blow.fev6, blow.fvc);
    EXPECT_NEAR(blow.fev1_fvc, 125.9375 / 167.5 * 100, kTolerance);
    // Time zero and the back-extrapolated volume are still found.
    EXPECT_EQ(blow.extrap_index, 5);
    EXPECT_NEAR(blow.bev, 2.5 / 30, kTolerance);
}

// An MVV recording of 12 s at 335 samples per second (4,020 samples): 10 quiet samples, then breaths of
// `samples` expiratory samples (flow -30, volume rising linearly by the breath's litres) each followed by
// 40 inspiratory samples (flow +30, volume back down), then quiet to the end. Each expiratory segment
// keeps its first-pass ends: one second before its next inspiration lies before its own peak.
struct Breath {
    int samples;
    double litres;
};

core::test_record& record_mvv(core::ses& session, const std::vector<Breath>& breaths) {
    std::vector<core::vol_flow_point> series(10, core::vol_flow_point{0, 0});
    for (const Breath& breath : breaths) {
        const double units = breath.litres * 30;
        for (int k = 0; k < breath.samples; ++k) series.push_back({units * k / (breath.samples - 1), -30});
        for (int k = 1; k <= 40; ++k) series.push_back({units * (40 - k) / 40, 30});
    }
    series.resize(4020, core::vol_flow_point{0, 0});
    return record(session, 1, 4020, [&](int i) { return series[static_cast<std::size_t>(i)]; });
}

struct MvvCase {
    const char* name;
    std::vector<Breath> breaths;
    double mvv;
};

class EndAnalysisMvv : public ::testing::TestWithParam<MvvCase> {};

TEST_P(EndAnalysisMvv, SumsTheExpiratorySegments) {
    auto session = make_session(335);
    core::test_record& test = record_mvv(*session, GetParam().breaths);
    analyse_ended_test(*session, 1, {.test_type = core::TestType::mvv});
    EXPECT_NEAR(test.mvv, GetParam().mvv, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    EndAnalysis, EndAnalysisMvv,
    ::testing::Values(
        // Breaths of 40 samples (e - s = 39) of 1.1, 1.0, 0.005 and 1.2 L, and a 0.5 L breath of 21 samples
        // (e - s = 20, left out). The 0.005 L breath is not above 0.01 L. Sum 3.3 L; 4020 / 335 = 12 s;
        // MVV = 60 / 12 * 3.3 = 16.5 L/min.
        MvvCase{"LeavesOutTinyAndTwentySampleBreaths",
                {{40, 1.1}, {40, 1.0}, {40, 0.005}, {40, 1.2}, {21, 0.5}},
                16.5},
        // A 0.3 L breath of 22 samples (e - s = 21) counts: 3.6 L, MVV = 5 * 3.6 = 18 L/min.
        MvvCase{
            "CountsTwentyOneSampleBreaths", {{40, 1.1}, {40, 1.0}, {40, 0.005}, {40, 1.2}, {22, 0.3}}, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// A ventilation recording at 335 samples per second in which each blow follows 2 s at rest (670 samples) of
// alternating flow -0.5, +0.5, -0.5, ... (each sample its own small segment, the volume unchanged), then
// the blow: 100 samples of flow -30 with the volume rising linearly by its litres (k / 99 of them at its
// k-th sample). After the last blow 2 s of quiet (flow 0). n = 770 per blow + 670.
//
// An expiratory noise sample p whose one-second window (335 samples) reaches into the blow only settles
// after the blow: its segment ends where the blow's own segment ends and spans the same expired volume.
core::test_record& record_blows_after_noisy_rest(core::ses& session, const std::vector<double>& litres) {
    std::vector<core::vol_flow_point> series;
    double level = 0;
    for (const double blow : litres) {
        for (int k = 0; k < 670; ++k) series.push_back({level, k % 2 == 0 ? -0.5 : 0.5});
        for (int k = 0; k < 100; ++k) series.push_back({level + blow * 30 * k / 99, -30});
        level += blow * 30;
    }
    for (int k = 0; k < 670; ++k) series.push_back({level, 0});
    const int n = static_cast<int>(series.size());
    return record(session, 1, n, [&](int i) { return series[static_cast<std::size_t>(i)]; });
}

TEST(EndAnalysis, MvvCountsTheVolumeOfABlowOnceHoweverManyNoiseSegmentsReachIt) {
    struct Case {
        std::vector<double> litres;
        int n;
        double mvv;
    };
    const Case cases[] = {
        // One 3 L blow, n = 770 + 670 = 1440 samples = 1440 / 335 s: MVV = 60 / (1440 / 335) * 3 = 41.875.
        // (The noise samples from 336 on each reach the blow: 167 of them would count it again.)
        {{3.0}, 1440, 41.875},
        // Two blows of 3 L and 2 L, each after its noisy rest, n = 2 * 770 + 670 = 2210: they add up,
        // MVV = 60 / (2210 / 335) * (3 + 2) = 45.475 L/min. The noise sample at 1106 settles at once on a
        // sliver of the second blow (60 / 99 = 0.6061 units = 0.0202 L by sample 1441) and counts it; the
        // segments that end with the blow add only the 1.9798 L after 1441, so the 2 L count once, neither
        // twice nor lost behind the sliver.
        {{3.0, 2.0}, 2210, 60 / (2210.0 / 335) * (3 + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.litres.size());
        auto session = make_session(335);
        core::test_record& test = record_blows_after_noisy_rest(*session, c.litres);
        ASSERT_EQ(test.n_samples, c.n);
        analyse_ended_test(*session, 1, {.test_type = core::TestType::mvv});
        EXPECT_NEAR(test.mvv, c.mvv, 1e-9);
    }
}

TEST(EndAnalysis, MvvIsZeroUnlessTheTestIsAnMvvTest) {
    auto session = make_session(335);
    core::test_record& test = record_mvv(*session, {{40, 1.1}, {40, 1.0}});
    test.mvv = 99;
    analyse_ended_test(*session, 1, {.test_type = core::TestType::fvc});
    EXPECT_EQ(test.mvv, 0);
}

TEST(EndAnalysis, WeakerBlowAfterAStrongOneKeepsNoStaleValues) {
    auto session = make_session(335);
    core::test_record& test = record(*session, 1, kFullBlowSamples, full_blow);
    analyse_ended_test(*session, 1, {});
    ASSERT_GT(test.curve_at(1).bev, 0);
    ASSERT_GT(test.curve_at(2).fivc, 0);

    // The operator starts again into the same slot: constant flow -30 from 5 to 204 (V = 0.5 (i - 4),
    // V(204) = 100), then flat; n = 600. The peak is the first sample, so there is no time zero; there is
    // no inspiration, so no best inspiratory segment.
    record(*session, 1, 600, [](int i) {
        if (i <= 4) return core::vol_flow_point{0, 0};
        if (i <= 204) return core::vol_flow_point{0.5 * (i - 4), -30};
        return core::vol_flow_point{100, 0};
    });
    analyse_ended_test(*session, 1, {});
    ASSERT_EQ(test.curve_count, 1);
    EXPECT_EQ(test.best_ins_curve, 0);
    const core::curve& blow = test.curve_at(1);
    EXPECT_EQ(blow.start_index, 5);
    EXPECT_EQ(blow.end_index, 204);
    EXPECT_NEAR(blow.fvc, 99.5 / 30, kTolerance);
    EXPECT_EQ(blow.fev1, blow.fvc);
    EXPECT_NEAR(blow.pef, 2, kTolerance);
    EXPECT_NEAR(blow.fef2575, 2, kTolerance);
    // Nothing of the strong blow's timing survives.
    EXPECT_EQ(blow.bev, 0);
    EXPECT_EQ(blow.bev_percent, 0);
    EXPECT_EQ(blow.fet, 0);
    EXPECT_EQ(blow.zero_index, 0);
    EXPECT_EQ(blow.extrap_index, 0);
    EXPECT_EQ(blow.slope_angle, 0);
    EXPECT_EQ(blow.time_to_peak, 0);
    // No best inspiratory segment means no values anywhere, not in record 0.
    EXPECT_EQ(test.curves[0].start_volume, 0);
    EXPECT_EQ(test.curves[0].fivc, 0);
    EXPECT_EQ(test.curves[0].fvc, 0);
}

TEST(EndAnalysis, EndSearchAt1000HzStaysInsideTheRecording) {
    auto session = make_session(1000);
    // n = 2000 at 1000 samples per second; the series still holds 1000 entries (V = 170) of a longer
    // earlier recording beyond n.
    //   0..9      V 0                             flow 0
    //   10..49    V 3 * (i - 9)                   flow -100
    //   50        V 123                           flow -120 (peak)
    //   51..1999  V 123 + 0.03125 * (i - 50)      flow -5
    core::test_record& test = record(*session, 1, 3000, [](int) { return core::vol_flow_point{170, 0}; });
    record(*session, 1, 2000, [](int i) {
        if (i <= 9) return core::vol_flow_point{0, 0};
        if (i <= 49) return core::vol_flow_point{3.0 * (i - 9), -100};
        if (i == 50) return core::vol_flow_point{123, -120};
        return core::vol_flow_point{123 + 0.03125 * (i - 50), -5};
    });
    analyse_ended_test(*session, 1, {});
    ASSERT_EQ(test.curve_count, 1);
    const core::curve& blow = test.curve_at(1);

    // limit = 2000 - 341 = 1659 (no inspiration), window = 1659 - 50 = 1609 > 1000. Only i up to
    // n - 1 - 1000 = 999 are tested; there V(i + 1000) - V(i) = 31.25 units (1.04 L), never settled.
    // (Reading on to 1659 would meet the old entries and find a false end at 1531 + 1000 = 2531.)
    // The end stays the last segmented sample, n - 4 = 1996; the last change computed is at 999.
    EXPECT_EQ(blow.end_index, 1996);
    EXPECT_EQ(blow.segment_mark, 1996);
    EXPECT_EQ(blow.end_window, 1609);
    EXPECT_NEAR(blow.end_volume_change, 31.25 / 30, kTolerance);

    // FVC = (V(1996) - V(10)) / 30 = (123 + 0.03125 * 1946 - 3) / 30 = 180.8125 / 30.
    EXPECT_NEAR(blow.fvc, 180.8125 / 30, kTolerance);
    // Windows 10..23 all rise 81: steepest at 10, idx = 24, slope 3, V(24) - V(10) = 42.
    // d(10) = 42 - 14 * 3 = 0 (on the start level: does not count), d(11) = 3: t0 = 11.
    EXPECT_EQ(blow.extrap_index, 1);
    EXPECT_NEAR(blow.bev, 3.0 / 30, kTolerance);
    // FEV1 from 11: V(1011) - V(11) = (123 + 0.03125 * 961) - 6 = 147.03125; 11 + 3000 >= 1996.
    EXPECT_EQ(blow.zero_index, 1011);
    EXPECT_NEAR(blow.fev1, 147.03125 / 30, kTolerance);
    EXPECT_EQ(blow.fev3, blow.fvc);
    EXPECT_NEAR(blow.exp_time, (1996 - 10 + 1) / 1000.0, kTolerance);
}

TEST(EndAnalysis, TestNumbersOutsideTheStoreDoNothing) {
    auto session = make_session(335);
    analyse_ended_test(*session, 0, {});
    analyse_ended_test(*session, 11, {});
    segment_test(*session, -1, core::TestType::fvc);
    EXPECT_EQ(session->test(1).curve_count, 0);
}

TEST(EndAnalysis, SegmentTestRecordsTheBestSegmentsEndVolumes) {
    auto session = make_session(335);
    core::test_record& test = record(*session, 1, kFullBlowSamples, full_blow);
    segment_test(*session, 1, core::TestType::fvc);
    EXPECT_EQ(test.curve_at(1).end_volume, 167.5);    // V(1343)
    EXPECT_EQ(test.curve_at(2).start_volume, 166.5);  // V(2000)
    EXPECT_EQ(test.curve_at(2).end_volume, 160.5);    // V(2006)
    EXPECT_EQ(test.curve_at(1).fvc, 0);               // parameters are left to the recalculation
}

}  // namespace
}  // namespace spiro::testing::manoeuvre_analysis_test
