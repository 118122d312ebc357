#include "calibration/whole_strokes.h"

#include <gtest/gtest.h>

#include <vector>

namespace spiro::calibration {
namespace {

// Volumes as the store gives them: whole 1/30 L units (90 = 3.00 L, 72 = 2.40 L, 108 = 3.60 L,
// 81 = 2.70 L, 45 = 1.50 L).
double units(double thirtieths) {
    return thirtieths / 30.0;
}

// Ten strokes of 3.00 L out and in, with stroke `changed` (1-based) replaced.
std::vector<StrokeVolumes> run_with(int changed = 0, StrokeVolumes replaced = {}) {
    std::vector<StrokeVolumes> run(10, StrokeVolumes{units(90), units(90)});
    if (changed > 0) run[static_cast<std::size_t>(changed - 1)] = replaced;
    return run;
}

// Every case but the last four keeps eight or more of the ten volumes of each direction at 3.00 L, so both
// medians are 3.00 L and both limits a fifth of it, 0.60 L.
TEST(WholeStrokes, EachDirectionAgreesWithItsOwnMedian) {
    struct Case {
        const char* name;
        std::vector<StrokeVolumes> run;
        std::vector<int> partial;
    };
    std::vector<StrokeVolumes> cut = run_with(9, {units(90), units(45)});
    cut[9] = {units(90), units(45)};
    const Case cases[] = {
        {"ten whole strokes", run_with(), {}},
        // Eight of ten inspired volumes at 3.00 L: the median stays 3.00 L; 1.50 L is 1.50 L from it.
        {"strokes 9 and 10 cut short: 1.50 L in", cut, {9, 10}},
        {"no inspiration", run_with(4, {units(90), 0}), {4}},
        {"no stroke at all", run_with(7, {0, 0}), {7}},
        // |3.00 - 2.40| = 0.60 L: at the limit, still whole; 2.3999 L is beyond it.
        {"in at the limit below", run_with(2, {units(90), units(72)}), {}},
        {"in beyond the limit below", run_with(2, {units(90), 2.3999}), {2}},
        {"out at the limit above", run_with(3, {units(108), units(90)}), {}},
        {"out beyond the limit above", run_with(3, {3.6001, units(90)}), {3}},
        {"out at the limit below", run_with(6, {units(72), units(90)}), {}},
        {"out beyond the limit below", run_with(6, {2.3999, units(90)}), {6}},
        {"in beyond the limit above", run_with(8, {units(90), 3.6001}), {8}},
        // The two directions are never compared: 3.50 L out and 2.50 L in are 1.00 L apart, and each lies
        // 0.50 L from its own median.
        {"out and in far apart, each near its median", run_with(5, {3.50, 2.50}), {}},
        // The reference is the run itself, not 3 L: a spirometer reading 10 % low is what a calibration
        // mends.
        {"a run that reads low throughout", std::vector<StrokeVolumes>(10, {units(81), units(81)}), {}},
        // 12 % more in than out on every stroke: medians 3.00 L and 3.35 L, each stroke at its medians.
        {"one direction reads high", std::vector<StrokeVolumes>(10, {3.00, 3.35}), {}},
        {"a run without volumes", std::vector<StrokeVolumes>(10, {0, 0}), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a run without inspiration", std::vector<StrokeVolumes>(10, {3.00, 0}),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WholeStrokeCheck check = check_whole_strokes(c.run);
        EXPECT_EQ(check.partial, c.partial);
        EXPECT_EQ(check.whole(), c.partial.empty());
    }
}

// A spirometer that reads slow strokes low and fast ones high: expired volumes from the slowest stroke
// (stroke 1) to the fastest (stroke 10), inspired volumes the other way round (the strokes' inspirations
// run from fast to slow).
TEST(WholeStrokes, ASpeedDependentSpirometerHasWholeStrokes) {
    const double by_speed[] = {2.60, 2.70, 2.78, 2.86, 2.94, 3.02, 3.10, 3.17, 3.24, 3.30};
    std::vector<StrokeVolumes> run;
    for (int s = 0; s < 10; ++s) run.push_back({by_speed[s], by_speed[9 - s]});
    const WholeStrokeCheck check = check_whole_strokes(run);
    // Median of each direction: (2.94 + 3.02) / 2 = 2.98 L; limit 0.2 × 2.98 = 0.596 L. The extremes lie
    // 2.98 - 2.60 = 0.38 L and 3.30 - 2.98 = 0.32 L from it.
    EXPECT_NEAR(check.expired.median, 2.98, 1e-12);
    EXPECT_NEAR(check.inspired.median, 2.98, 1e-12);
    EXPECT_NEAR(check.expired.limit, 0.596, 1e-12);
    EXPECT_TRUE(check.whole());
}

TEST(WholeStrokes, EachDirectionHasItsOwnMedian) {
    // Out 3.10 L and in 2.90 L every stroke, but stroke 1 with 3.00 L out and 2.00 L in: the expired median
    // is 3.10 L (nine of ten), the inspired 2.90 L.
    std::vector<StrokeVolumes> run(10, {3.10, 2.90});
    run[0] = {3.00, 2.00};
    const WholeStrokeCheck check = check_whole_strokes(run);
    EXPECT_DOUBLE_EQ(check.expired.median, 3.10);
    EXPECT_DOUBLE_EQ(check.inspired.median, 2.90);
    EXPECT_NEAR(check.expired.limit, 0.62, 1e-12);
    EXPECT_NEAR(check.inspired.limit, 0.58, 1e-12);
    // |2.00 - 2.90| = 0.90 L > 0.58 L.
    EXPECT_EQ(check.partial, std::vector<int>{1});
}

TEST(WholeStrokes, TheRefusalNamesEachStrokeWithItsVolumes) {
    std::vector<StrokeVolumes> run = run_with(9, {units(90), units(45)});
    run[9] = {units(90), 1.2};
    EXPECT_EQ(partial_strokes_message(check_whole_strokes(run), run),
              "Unable to calibrate: strokes 9 and 10 are not whole strokes of the syringe.\r\n"
              "Stroke 9: 3.00 L out, 1.50 L in.\r\n"
              "Stroke 10: 3.00 L out, 1.20 L in.\r\n"
              "A whole stroke reads within 0.60 L of the run's median out (3.00 L) and within 0.60 L of its "
              "median in (3.00 L).\r\n"
              "Nothing was stored. Press Clear and repeat the calibration, pushing the syringe all the way "
              "out and in before End.");
    const std::vector<StrokeVolumes> one = run_with(4, {units(90), 0});
    const std::string text = partial_strokes_message(check_whole_strokes(one), one);
    EXPECT_EQ(text.substr(0, text.find('\r')),
              "Unable to calibrate: stroke 4 is not a whole stroke of the syringe.");
}

TEST(WholeStrokes, VolumesAreTheBestCurvesOfEachTest) {
    core::ses session;
    core::test_record& t = session.test(2);
    t.curve_count = 3;
    t.curve_at(1).fvc = 1.0;
    t.curve_at(2).fvc = 2.95;
    t.curve_at(3).fivc = 3.02;
    t.best_exp_curve = 2;
    t.best_ins_curve = 3;
    session.test(3).best_exp_curve = 1;  // a best curve the test does not have reads nothing
    const std::vector<StrokeVolumes> volumes = stroke_volumes(session, 3);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[0].expired, 0);
    EXPECT_EQ(volumes[1].expired, 2.95);
    EXPECT_EQ(volumes[1].inspired, 3.02);
    EXPECT_EQ(volumes[2].expired, 0);
}

}  // namespace
}  // namespace spiro::calibration
