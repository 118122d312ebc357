// Pen paths of the curve drawers in pixels, checked without drawing: stored trials in the graphs and as
// thumbnails, the selected trial over the live trace, the predicted outline, and the volume-time picture
// with its value lists.
#include "testing/graph_geometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "core/number_text.h"

namespace spiro::testing {

void PrintTo(const PenStep& p, std::ostream* os) {
    *os << (p.draw ? "line " : "move ") << p.x << "," << p.y;
}

namespace {

using Path = std::vector<PenStep>;
constexpr GraphScale kUnitScale{1, 1};

PenStep mv(int x, int y) {
    return {false, x, y};
}
PenStep ln(int x, int y) {
    return {true, x, y};
}

// A test whose samples hold the given volume (x 30) and flow (x 15) pairs, with one trial over all of them.
core::test_record test_of(const std::vector<std::pair<double, double>>& points, double peak,
                          double start_volume, double end_volume) {
    core::test_record t;
    t.n_samples = static_cast<std::int32_t>(points.size());
    for (const auto& [v, f] : points) t.vol_flow.push_back({v, f});
    t.samples.assign(points.size(), 512);
    core::curve& c = t.curve_at(1);
    c.start_index = 0;
    c.end_index = t.n_samples - 1;
    c.peak = peak;
    c.start_volume = start_volume;
    c.end_volume = end_volume;
    t.curve_count = 1;
    return t;
}

TEST(GraphScale, WindowUnitsStretchOntoThePaintBoxTermByTerm) {
    const GraphScale s = graph_scale_for(795, 608);
    EXPECT_NEAR(s.x, 1.0089, 0.0001);  // 795 / 788
    EXPECT_NEAR(s.y, 1.3363, 0.0001);  // 608 / 455
    // The zero-flow line 3 + 15 * 16: Trunc(3 * 1.3363 + 0.5) = 4 and Trunc(240 * 1.3363 + 0.5) = 321.
    EXPECT_EQ(s.py(3) + s.py(240), 325);
    const GraphScale unit = graph_scale_for(788, 455);
    EXPECT_EQ(unit.px(299.5), 300);
    EXPECT_EQ(unit.py(-15), -14);  // Trunc(-15 + 0.5) truncates towards zero
}

TEST(StoredCurvePath, InspiratoryTrialInTheRightGraphEndsAtTheOriginAndClosesOnTheZeroLine) {
    // S = 150, E = 30: the curve starts at 300 + (150 - 30) = 420 and ends at x 300.
    const core::test_record t = test_of({{150, 0}, {120, 15}, {90, 30}, {60, 15}, {30, 0}}, 2.0, 150, 30);
    const Path expected{mv(420, 243), ln(420, 243), ln(390, 258), ln(360, 273),
                        ln(330, 258), ln(300, 243), ln(300, 243)};
    EXPECT_EQ(stored_curve_path(t, 1, 1, GraphSide::right, CurveTarget::graph, kUnitScale), expected);
}

TEST(StoredCurvePath, ExpiratoryThumbnailIsQuarterScaleInItsPanelRow) {
    // A 4-litre trial (120 units) of test 2: origin (602, Trunc(3 * 45.4 + 0.5) = 136), 30 units wide.
    // x = 602 + V / 4: 609.5 -> 610, 624.5 -> 625; y = 136 + F / 4: 136 - 15, 136 - 10, 136 - 5.
    const core::test_record t = test_of({{0, 0}, {30, -60}, {60, -40}, {90, -20}, {120, 0}}, -4.0, 0, 120);
    const Path expected{mv(602, 136), ln(602, 136), ln(610, 121), ln(617, 126), ln(625, 131), ln(632, 136)};
    EXPECT_EQ(stored_curve_path(t, 2, 1, GraphSide::right, CurveTarget::thumbnail, kUnitScale), expected);
    // Tests 6..10 use the second column, rows from the top again.
    EXPECT_EQ(thumbnail_origin(7).x, 695);
    EXPECT_EQ(thumbnail_origin(7).y, 136);
    EXPECT_EQ(thumbnail_origin(10).y, 409);
}

TEST(StoredCurvePath, LeftGraphExpirationKeepsAboveZeroAndMarksTheFev1PointWithoutChangingTheTrial) {
    core::test_record t = test_of({{0, 0}, {30, -30}, {60, 15}}, -3.0, 0, 60);
    t.curve_at(1).zero_index = 1;
    // The mark runs from 3 units below the point (243 - 30 + 3) down to the zero line, and the pen goes
    // back; inspiratory flow of the expiratory trial is drawn on the zero line.
    const Path expected{mv(1, 243), ln(1, 243),  mv(31, 216), ln(31, 243),
                        mv(1, 243), ln(31, 213), ln(61, 243), ln(61, 243)};
    EXPECT_EQ(stored_curve_path(t, 1, 1, GraphSide::left, CurveTarget::graph, kUnitScale), expected);
    EXPECT_EQ(t.curves[1].start_volume, 0);
    EXPECT_EQ(t.curves[1].end_volume, 60);
}

TEST(StoredCurvePath, NoCurveOrACurveTheTestDoesNotHoldDrawsNothing) {
    const core::test_record t = test_of({{0, 0}, {30, -30}}, -3.0, 0, 30);
    EXPECT_TRUE(stored_curve_path(t, 1, 0, GraphSide::right, CurveTarget::graph, kUnitScale).empty());
    EXPECT_TRUE(stored_curve_path(t, 1, 2, GraphSide::right, CurveTarget::graph, kUnitScale).empty());
    // Indexes beyond the recorded samples are not read.
    core::test_record cut = test_of({{0, 0}, {30, -30}}, -3.0, 0, 30);
    cut.curve_at(1).end_index = 5000;
    EXPECT_EQ(stored_curve_path(cut, 1, 1, GraphSide::right, CurveTarget::graph, kUnitScale).size(), 4u);
}

TEST(SelectedCurvePath, StartsAtMostAt100UnitsAndSkipsPointsRightOfTheLeftGraph) {
    // Start volume 120 is drawn at 150 + 100; 149.4 rounds to 149 (inside), 149.5 to 150 (x 300: skipped);
    // the last sample (end_index) is not drawn.
    const core::test_record t =
        test_of({{120, -15}, {149.4, -30}, {149.5, -30}, {60, 0}, {30, 0}}, -2.0, 120, 30);
    const Path expected{mv(250, 228), ln(299, 213), ln(210, 243)};
    EXPECT_EQ(selected_curve_path(t, 1, kUnitScale), expected);
}

TEST(PredictedOutline, NothingWithoutPefAndMissingFlowsLeftOut) {
    EXPECT_TRUE(predicted_outline_path(0, 4, 7, 5, 2, kUnitScale).empty());
    // PEF at 4 * 30 * 0.14 = 16.8 -> 17, y 243 - 120; FEF25 1.5 gives y 220.5, halves to even: 220; FEF50 0
    // is left out; FEF75 at x 90, y 213; the end on the zero line at 4 * 30 = 120.
    const Path expected{mv(1, 243), ln(17, 123), ln(30, 220), ln(90, 213), ln(120, 243)};
    EXPECT_EQ(predicted_outline_path(8, 4, 1.5, 0, 2, kUnitScale), expected);
}

// Volumes (x 30) and flows (x 15) of a test of n samples: v(k) and f(k).
template <typename V, typename F>
std::unique_ptr<core::test_record> long_test(int n, V v, F f) {
    auto t = std::make_unique<core::test_record>();
    t->n_samples = n;
    for (int k = 0; k < n; ++k) t->vol_flow.push_back({v(k), f(k)});
    t->samples.assign(static_cast<std::size_t>(n), 0);
    for (int k = 0; k < n; ++k) t->samples[static_cast<std::size_t>(k)] = 500 + k;
    t->curve_count = 1;
    return t;
}

TEST(VolumeTimePicture, ShortTestsAndEarlyTrialsGetNoCurveOrBox) {
    const auto flat = [](int) { return 0.0; };
    auto short_test = long_test(480, flat, flat);
    short_test->curve_at(1) = core::curve{};
    short_test->curve_at(1).end_index = 400;
    const VolumeTimePicture none = volume_time_picture(*short_test, 1, 335, false);
    EXPECT_TRUE(none.whole_test.empty());
    EXPECT_FALSE(none.trial_box.has_value());

    auto early = long_test(1000, flat, flat);
    early->curve_at(1).start_index = 100;
    early->curve_at(1).end_index = 400;  // ends before sample 480
    const VolumeTimePicture no_box = volume_time_picture(*early, 1, 335, false);
    EXPECT_EQ(no_box.whole_test.size(), 1000u - 8 - 480 + 1);
    EXPECT_FALSE(no_box.trial_box.has_value());
}

TEST(VolumeTimePicture, TrialBoxSpansTheTrialAndTheHighestVolumeSoFar) {
    // Volume 0 up to sample 600, rising one unit a sample to 100 at sample 700, then flat.
    auto t = long_test(
        1000, [](int k) { return k < 600   ? 0.0
                                 : k > 700 ? 100.0
                                           : k - 600.0; }, [](int) { return 0.0; });
    t->curve_at(1).start_index = 600;
    t->curve_at(1).end_index = 700;
    const VolumeTimePicture p = volume_time_picture(*t, 1, 335, false);
    // x(k) = Trunc((k - 480) * 0.0315 * 1.235) + 25: x(480) = 25, x(600) = Trunc(4.668) + 25 = 29,
    // x(701) = Trunc(8.597) + 25 = 33; y at 100 units: 500 - Trunc(100 / 1.5 * 1.37 + 0.5) = 500 - 91.
    EXPECT_EQ(p.whole_test.front(), mv(25, 500));
    ASSERT_TRUE(p.trial_box.has_value());
    EXPECT_EQ(*p.trial_box, (std::array<int, 4>{29, 500, 33, 409}));
    EXPECT_EQ(p.expired_trace.front(), mv(25, 500));
}

TEST(VolumeTimePicture, ValueListsFromTheFirstSampleInGeneralFormatAndNoneWhileATestRuns) {
    // 20 samples: n = 12, lines for k = 0 .. 7. Volume 3 units a sample (0.1 L), flow -22.5 units (1.5 L/s
    // exhaled) from sample 1 on.
    auto t = long_test(
        20, [](int k) { return 3.0 * k; }, [](int k) { return k == 0 ? 0.0 : -22.5; });
    const VolumeTimePicture p = volume_time_picture(*t, 1, 335, false);
    ASSERT_EQ(p.volume_lines.size(), 8u);
    EXPECT_EQ(p.volume_lines[0], "0");
    EXPECT_EQ(p.volume_lines[1], core::format_general(3.0 / 30));
    EXPECT_EQ(p.volume_lines[1], "0.1");
    EXPECT_EQ(p.flow_lines[0], "0");
    EXPECT_EQ(p.flow_lines[7], "1.5");
    EXPECT_EQ(p.time_lines[7], "507");

    const VolumeTimePicture running = volume_time_picture(*t, 1, 335, true);
    EXPECT_TRUE(running.volume_lines.empty());
    EXPECT_TRUE(running.flow_lines.empty());
    EXPECT_TRUE(running.time_lines.empty());
}

// One picture refilled for test after test (as the main graph draws End after End) holds only the last
// test's drawing: a longer test's points, box and value lines are gone after a shorter test without a box.
TEST(VolumeTimePicture, ARefilledPictureHoldsOnlyTheLastTest) {
    auto boxed = long_test(
        1000, [](int k) { return k < 600 ? 0.0 : k > 700 ? 100.0 : k - 600.0; }, [](int) { return 0.0; });
    boxed->curve_at(1).start_index = 600;
    boxed->curve_at(1).end_index = 700;
    auto early = long_test(
        700, [](int) { return 0.0; }, [](int) { return 0.0; });
    early->curve_at(1).start_index = 100;
    early->curve_at(1).end_index = 400;  // ends before sample 480: no box

    VolumeTimePicture reused;
    fill_volume_time_picture(*boxed, 1, 335, false, reused);
    ASSERT_TRUE(reused.trial_box.has_value());
    fill_volume_time_picture(*early, 1, 335, true, reused);
    const VolumeTimePicture fresh = volume_time_picture(*early, 1, 335, true);
    EXPECT_EQ(reused.whole_test, fresh.whole_test);
    EXPECT_EQ(reused.whole_test.size(), 700u - 8 - 480 + 1);
    EXPECT_FALSE(reused.trial_box.has_value());
    EXPECT_EQ(reused.expired_trace, fresh.expired_trace);
    EXPECT_TRUE(reused.volume_lines.empty());  // a running test lists nothing
    EXPECT_TRUE(reused.flow_lines.empty());
    EXPECT_TRUE(reused.time_lines.empty());

    // The thinned path into a reused path: the same as a fresh one.
    PenPath thinned = fresh.whole_test;  // holds more than the thinned path will
    thin_to_columns(fresh.expired_trace, thinned);
    EXPECT_EQ(thinned, thin_to_columns(fresh.expired_trace));
}

}  // namespace
}  // namespace spiro::testing
