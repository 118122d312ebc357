#include "testing/segmentation.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis_fixture.h"

namespace spiro::testing {
namespace {

using fixture::make_session;
using fixture::record;

// A series with the given flows and zero volume.
core::test_record& record_flows(core::ses& session, const std::vector<double>& flows) {
    return record(session, 1, static_cast<int>(flows.size()), [&](int i) {
        return core::vol_flow_point{0, flows[static_cast<std::size_t>(i)]};
    });
}

TEST(Segmentation, CutsRunsOfFlowIntoSegmentsAndPicksTheExtremes) {
    auto session = make_session(335);
    // Flows -5, -20, -8, 0, 0, -6, +4, +9, -3 and three entries that are never segmented.
    core::test_record& test = record_flows(*session, {-5, -20, -8, 0, 0, -6, 4, 9, -3, -99, 99, -99});
    segment_trials(*session, 1, core::TestType::fvc);

    ASSERT_EQ(test.curve_count, 3);
    EXPECT_EQ(test.best_exp_curve, 1);  // -20; the -99 entries lie in the unsegmented tail
    EXPECT_EQ(test.best_ins_curve, 2);  // +9

    // Segment 1: samples 0..5; the zeros neither end nor extend it. Peak -20 at sample 1.
    const core::curve& first = test.curve_at(1);
    EXPECT_EQ(first.expiratory, 1);
    EXPECT_EQ(first.start_index, 0);
    EXPECT_EQ(first.end_index, 5);
    EXPECT_EQ(first.segment_mark, 5);
    EXPECT_EQ(first.peak, -20);
    EXPECT_EQ(first.peak_index, 1);

    // Segment 2: samples 6..7, peak +9 at 7.
    const core::curve& second = test.curve_at(2);
    EXPECT_EQ(second.expiratory, 0);
    EXPECT_EQ(second.start_index, 6);
    EXPECT_EQ(second.end_index, 7);
    EXPECT_EQ(second.peak, 9);
    EXPECT_EQ(second.peak_index, 7);

    // Segment 3: sample 8 only (-3). It never goes below the test's extreme so far, so its peak holds that
    // extreme (-20) and its peak index its own first sample.
    const core::curve& third = test.curve_at(3);
    EXPECT_EQ(third.expiratory, 1);
    EXPECT_EQ(third.start_index, 8);
    EXPECT_EQ(third.end_index, 8);
    EXPECT_EQ(third.peak, -20);
    EXPECT_EQ(third.peak_index, 8);

    // n - 341 < 0 lies before the first peak: the second pass stops at once, so the ends stay.
    EXPECT_EQ(first.end_volume_change, 0);
    EXPECT_EQ(first.end_window, 0);
}

TEST(Segmentation, EqualExtremesGoToTheFirstSegment) {
    auto session = make_session(335);
    core::test_record& test = record_flows(*session, {-10, 5, -10, -4, 7, 7, 0, 0, 0});
    segment_trials(*session, 1, core::TestType::fvc);
    ASSERT_EQ(test.curve_count, 4);
    EXPECT_EQ(test.best_exp_curve, 1);
    EXPECT_EQ(test.best_ins_curve, 4);
    // The segment that reaches the same extreme again records it at its own first sample.
    EXPECT_EQ(test.curve_at(3).peak, -10);
    EXPECT_EQ(test.curve_at(3).peak_index, 2);
    EXPECT_EQ(test.curve_at(4).peak_index, 4);  // +7 first reached at sample 4
}

TEST(Segmentation, NoSegmentsWithoutFlowOrWithFewerThanFourSamples) {
    auto session = make_session(335);
    core::test_record& test = record_flows(*session, {0, 0, 0, 0, 0, 0});
    segment_trials(*session, 1, core::TestType::fvc);
    EXPECT_EQ(test.curve_count, 0);
    EXPECT_EQ(test.best_exp_curve, 0);
    EXPECT_EQ(test.best_ins_curve, 0);

    // Three samples: all of them lie in the unsegmented tail.
    record_flows(*session, {-5, -9, 4});
    segment_trials(*session, 1, core::TestType::fvc);
    EXPECT_EQ(test.curve_count, 0);

    // An empty test and test numbers outside 1..10 do nothing.
    record_flows(*session, {});
    segment_trials(*session, 1, core::TestType::fvc);
    EXPECT_EQ(test.curve_count, 0);
    segment_trials(*session, 0, core::TestType::fvc);
    segment_trials(*session, 11, core::TestType::fvc);
}

TEST(Segmentation, StartMovesBackToWhereFlowLeavesZero) {
    auto session = make_session(335);
    // The run begins at sample 30 (-1); -0.05 at sample 40; -2 from 41 up to the peak of -10 at 60; then -1.
    core::test_record& test = record(*session, 1, 100, [](int i) {
        double flow = 0;
        if (i >= 30 && i <= 39) flow = -1;
        if (i == 40) flow = -0.05;
        if (i >= 41 && i <= 59) flow = -2;
        if (i == 60) flow = -10;
        if (i >= 61) flow = -1;
        return core::vol_flow_point{0, flow};
    });
    segment_trials(*session, 1, core::TestType::fvc);
    ASSERT_EQ(test.curve_count, 1);
    // Searching back from 60, the first sample not below -0.1 is 40.
    EXPECT_EQ(test.curve_at(1).start_index, 40);

    // Exactly -0.1 counts as "not below": the start moves to 40 as well.
    test.vol_flow[40].flow = -0.1;
    segment_trials(*session, 1, core::TestType::fvc);
    EXPECT_EQ(test.curve_at(1).start_index, 40);

    // Just below -0.1 everywhere before the peak: the start stays at the run's first sample.
    test.vol_flow[40].flow = -0.11;
    segment_trials(*session, 1, core::TestType::fvc);
    EXPECT_EQ(test.curve_at(1).start_index, 30);
}

TEST(Segmentation, PeakInTheLast341SamplesStopsTheSecondPass) {
    auto session = make_session(335);
    // n = 400, so the end search limit is 400 - 341 = 59.
    //   segment 1: 100..119 at -0.05, 120..199 at -20 with its peak of -40 at 150 (150 >= 59: pass stops)
    //   segment 2: 200..249 at +10
    //   segment 3: 250..269 at -0.05, -50 at 270, -20 from 271 to 396 (n - 4)
    core::test_record& test = record(*session, 1, 400, [](int i) {
        double flow = 0;
        if (i >= 100 && i <= 119) flow = -0.05;
        if (i >= 120 && i <= 199) flow = i == 150 ? -40 : -20;
        if (i >= 200 && i <= 249) flow = 10;
        if (i >= 250 && i <= 269) flow = -0.05;
        if (i == 270) flow = -50;
        if (i >= 271) flow = -20;
        return core::vol_flow_point{0.1 * i, flow};
    });
    segment_trials(*session, 1, core::TestType::fvc);
    ASSERT_EQ(test.curve_count, 3);
    EXPECT_EQ(test.best_exp_curve, 3);

    const core::curve& first = test.curve_at(1);
    EXPECT_EQ(first.start_index, 119);  // the start search still runs for the segment that stops the pass
    EXPECT_EQ(first.end_index, 199);
    EXPECT_EQ(first.segment_mark, 199);
    EXPECT_EQ(first.end_volume_change, 0);
    EXPECT_EQ(first.end_window, 0);

    // The later segment keeps all its first-pass values: its start would otherwise move to 269.
    const core::curve& third = test.curve_at(3);
    EXPECT_EQ(third.start_index, 250);
    EXPECT_EQ(third.end_index, 396);
    EXPECT_EQ(third.peak, -50);
    EXPECT_EQ(third.peak_index, 270);
}

TEST(Segmentation, EndIsOneSecondAfterTheVolumeSettles) {
    auto session = make_session(335);
    // Peak of -60 at sample 20; volume rises 0.25 units per sample from 20 to 520 (V(520) = 125), then
    // stays at 125. Inspiration (+10) from 1600; n = 1700.
    //   limit: the 2nd sample above 3.0 is 1601; back from it the first flow <= 0 is at 1599,
    //          so limit = 1599 - 335 = 1264; window = 1264 - 20 = 1244 > 335.
    //   end: dv(i) = (V(i + 335) - V(i)) / 30. For i + 335 >= 520: V(i + 335) = 125 and
    //        dv = 0.25 (520 - i) / 30 < 0.025 needs 520 - i < 3, so i = 518 (dv = 0.5 / 30).
    //        At i = 517 the change is 0.75 / 30 = 0.025 exactly, which does not count.
    //   end_index = segment_mark = 518 + 335 = 853.
    core::test_record& test = record(*session, 1, 1700, [](int i) {
        if (i < 10) return core::vol_flow_point{0, 0};
        if (i < 20) return core::vol_flow_point{0, -30};
        if (i <= 520) return core::vol_flow_point{0.25 * (i - 20), i == 20 ? -60.0 : -5.0};
        if (i < 1600) return core::vol_flow_point{125, 0};
        return core::vol_flow_point{125.0 - (i - 1599), 10};
    });
    segment_trials(*session, 1, core::TestType::fvc);
    ASSERT_EQ(test.curve_count, 2);
    const core::curve& blow = test.curve_at(1);
    EXPECT_EQ(blow.start_index, 10);  // every sample from 10 to the peak is below -0.1
    EXPECT_EQ(blow.end_index, 853);
    EXPECT_EQ(blow.segment_mark, 853);
    EXPECT_DOUBLE_EQ(blow.end_volume_change, 0.5 / 30);
    EXPECT_EQ(blow.end_window, 1244);
}

TEST(Segmentation, ShortWindowBeforeTheNextInspirationGivesNoEnd) {
    auto session = make_session(335);
    // Peak -60 at 20, blowing (volume +1 per sample) to 200, inspiration from 300; n = 1000.
    //   limit = 299 - 335 = -36; window = -36 - 20 = -56: no end, and no change computed (the search
    //   range 20..-36 is empty).
    core::test_record& test = record(*session, 1, 1000, [](int i) {
        if (i < 10) return core::vol_flow_point{0, 0};
        if (i <= 200) return core::vol_flow_point{1.0 * i, i == 20 ? -60.0 : -20.0};
        if (i < 300) return core::vol_flow_point{200, 0};
        return core::vol_flow_point{200, 10};
    });
    segment_trials(*session, 1, core::TestType::fvc);
    const core::curve& blow = test.curve_at(1);
    EXPECT_EQ(blow.end_index, 200);
    EXPECT_EQ(blow.segment_mark, 200);
    EXPECT_EQ(blow.end_volume_change, 0);
    EXPECT_EQ(blow.end_window, -56);
}

TEST(Segmentation, ClearsTheSessionsBestSecondAndThirdGroups) {
    auto session = make_session(335);
    for (std::int32_t* member : core::best_test_fields(*session)) *member = 3;
    record_flows(*session, {-5, 4, 0, 0, 0});
    segment_trials(*session, 1, core::TestType::fvc);
    const auto members = core::best_test_fields(*session);
    for (std::size_t m = 0; m < members.size(); ++m) {
        // The first twelve are the best, second and third groups; ranks and choices stay.
        EXPECT_EQ(*members[m], m < 12 ? 0 : 3) << "member " << m;
    }
}

TEST(Segmentation, ClearsARecordWhenItsSegmentOpens) {
    auto session = make_session(335);
    core::test_record& test = record_flows(*session, {-5, -20, 4, 0, 0, 0});
    core::curve& stale = test.curve_at(1);
    stale.fvc = 4.5;
    stale.bev = 0.2;
    stale.zero_index = 400;
    stale.peak = -90;  // a stale peak below every flow of the new test
    segment_trials(*session, 1, core::TestType::fvc);
    const core::curve& fresh = test.curve_at(1);
    EXPECT_EQ(fresh.fvc, 0);
    EXPECT_EQ(fresh.bev, 0);
    EXPECT_EQ(fresh.zero_index, 0);
    EXPECT_EQ(fresh.peak, -20);
    EXPECT_EQ(fresh.peak_index, 1);
}

TEST(Segmentation, OpensNoSegmentBeyondTheCap) {
    auto session = make_session(335);
    // Flow -1 at even samples and +1 at odd ones: one segment per sample. 20,010 segmentable samples
    // (n = 20,013) would need 20,010 segments; the 20,001st would open at sample 20,000, so the pass ends
    // there. The -50 and +50 at samples 20,004 and 20,005 are never seen.
    const int n = 20013;
    core::test_record& test = record(*session, 1, n, [](int i) {
        if (i == 20004) return core::vol_flow_point{0, -50};
        if (i == 20005) return core::vol_flow_point{0, 50};
        return core::vol_flow_point{0, i % 2 == 0 ? -1.0 : 1.0};
    });
    segment_trials(*session, 1, core::TestType::fvc);
    EXPECT_EQ(test.curve_count, core::kMaxCurves);
    EXPECT_EQ(test.curves.size(), static_cast<std::size_t>(core::kMaxCurves) + 1);
    EXPECT_EQ(test.best_exp_curve, 1);
    EXPECT_EQ(test.best_ins_curve, 2);
    const core::curve& last = test.curve_at(core::kMaxCurves);
    EXPECT_EQ(last.expiratory, 0);
    EXPECT_EQ(last.start_index, 19999);
    EXPECT_EQ(last.end_index, 19999);
}

TEST(Segmentation, ZeroSampleRateCountsAs335) {
    auto session = make_session(0);
    // Same end rule as EndIsOneSecondAfterTheVolumeSettles but without an inspiration: limit = n - 341.
    // Peak -60 at 10, volume +0.25 per sample to 410 (V = 100), then flat; n = 1200, limit = 859.
    // With one second = 335 samples the end is at i = 408 (0.25 * 2 = 0.5 < 0.75), end_index = 743.
    core::test_record& test = record(*session, 1, 1200, [](int i) {
        if (i < 10) return core::vol_flow_point{0, 0};
        if (i <= 410) return core::vol_flow_point{0.25 * (i - 10), i == 10 ? -60.0 : -5.0};
        return core::vol_flow_point{100, 0};
    });
    segment_trials(*session, 1, core::TestType::fvc);
    EXPECT_EQ(session->sample_rate, 335);
    EXPECT_EQ(test.curve_at(1).end_index, 408 + 335);
    EXPECT_EQ(test.curve_at(1).end_window, 859 - 10);
}

// Quick small breaths, then two slow large ones and two quicker ones of the same volumes. The volume is the
// running sum of the breathed-out flow (expiratory flow is negative), so a segment from sample s to e moves
// (e - s) samples' flow: A 2 × 12 = 24 out, B 24 in, C 10 × 5 = 50 out, D 10 × 4 = 40 in, E 5 × 10 = 50
// out, F 4 × 10 = 40 in. 42 samples: n - 341 lies before every peak, so every segment keeps the first
// pass's ends, the first and last sample of its run.
TEST(Segmentation, ASlowVitalCapacityTakesTheLargestBreathsAndTheOthersTheFastest) {
    std::vector<double> flows;
    const auto run = [&flows](int samples, double flow) { flows.insert(flows.end(), samples, flow); };
    run(3, -12);  // A, segment 1: the fastest expiration
    run(3, 12);   // B, segment 2: the fastest inspiration
    run(11, -5);  // C, segment 3: the largest expiration
    run(11, 4);   // D, segment 4: the largest inspiration
    run(6, -10);  // E, segment 5: as large as C and quicker
    run(5, 10);   // F, segment 6: as large as D and quicker
    run(3, 0);    // the unsegmented tail
    struct Case {
        core::TestType type;
        std::int32_t best_exp, best_ins;
    };
    const Case cases[] = {
        {core::TestType::fvc, 1, 2},
        {core::TestType::mvv, 1, 2},
        // The largest volumes; on a tie the earlier segment, though the later one is quicker.
        {core::TestType::svc, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto session = make_session(335);
        double volume = 0;
        core::test_record& test = record(*session, 1, static_cast<int>(flows.size()), [&](int i) {
            volume -= flows[static_cast<std::size_t>(i)];
            return core::vol_flow_point{volume, flows[static_cast<std::size_t>(i)]};
        });
        segment_trials(*session, 1, c.type);
        ASSERT_EQ(test.curve_count, 6);
        EXPECT_EQ(test.curve_at(3).start_index, 6);
        EXPECT_EQ(test.curve_at(3).end_index, 16);
        EXPECT_EQ(test.best_exp_curve, c.best_exp);
        EXPECT_EQ(test.best_ins_curve, c.best_ins);
    }
}

// At 10 samples a second: a quick quiet expiration A (3 samples at -12), an inspiration B (3 at +12), a
// quick start of 2 samples at -10, a pause, the slow expiration of 20 samples at -5 and a small
// inspiration D (4 at +6). A forced or ventilation test keeps one run from the quick start to the end of
// the slow expiration, and each segment's peak is the test's extreme so far (-12, +12). A slow vital
// capacity measures each breath on its own: a pause of one second (10 samples) at rest, zero flow or flow
// not below -0.1, ends the quick start's segment and the slow expiration is a segment of its own, with its
// own peak; a pause one sample shorter does not. 45 samples: n - 341 lies before every peak, so every
// segment keeps the first pass's ends.
TEST(Segmentation, ASlowVitalCapacityMeasuresEachBreathOnItsOwn) {
    struct Case {
        core::TestType type;
        int pause_samples;
        double pause_flow;
        std::int32_t curve_count;
        std::int32_t slow;  // the segment holding the slow expiration
        std::int32_t slow_start, slow_peak_index;
        double slow_peak;
        double last_inspiration_peak;  // segment D's
        std::int32_t best_exp;
    };
    const Case cases[] = {
        // The slow expiration, samples 18..37, is segment 4: 19 × 5 = 95 out beats A's 2 × 12 = 24.
        {core::TestType::svc, 10, 0, 5, 4, 18, 18, -5, 6, 4},
        {core::TestType::svc, 10, -0.05, 5, 4, 18, 18, -5, 6, 4},
        // Nine samples at rest: one run from sample 6 to 36, its own peak -10 at 6; 10 + 100 = 110 out.
        {core::TestType::svc, 9, 0, 4, 3, 6, 6, -10, 6, 3},
        {core::TestType::fvc, 10, 0, 4, 3, 6, 6, -12, 12, 1},
        {core::TestType::mvv, 10, 0, 4, 3, 6, 6, -12, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.type) << " pause " << c.pause_samples << " at " << c.pause_flow);
        std::vector<double> flows;
        const auto run = [&flows](int samples, double flow) { flows.insert(flows.end(), samples, flow); };
        run(3, -12);  // A
        run(3, 12);   // B
        run(2, -10);  // the quick start
        run(c.pause_samples, c.pause_flow);
        run(20, -5);  // the slow expiration
        run(4, 6);    // D
        run(3, 0);    // the unsegmented tail
        auto session = make_session(10);
        double volume = 0;
        core::test_record& test = record(*session, 1, static_cast<int>(flows.size()), [&](int i) {
            volume -= flows[static_cast<std::size_t>(i)];
            return core::vol_flow_point{volume, flows[static_cast<std::size_t>(i)]};
        });
        segment_trials(*session, 1, c.type);
        ASSERT_EQ(test.curve_count, c.curve_count);
        const core::curve& slow = test.curve_at(c.slow);
        EXPECT_EQ(slow.expiratory, 1);
        EXPECT_EQ(slow.start_index, c.slow_start);
        EXPECT_EQ(slow.end_index, 27 + c.pause_samples);  // its last sample, 8 + pause + 20 - 1
        EXPECT_EQ(slow.peak, c.slow_peak);
        EXPECT_EQ(slow.peak_index, c.slow_peak_index);
        EXPECT_EQ(test.curve_at(c.curve_count).peak, c.last_inspiration_peak);
        EXPECT_EQ(test.best_exp_curve, c.best_exp);
        EXPECT_EQ(test.best_ins_curve, 2);  // B: 2 × 12 = 24 in, D: 3 × 6 = 18
    }
}

}  // namespace
}  // namespace spiro::testing
