#include "calibration/whole_strokes.h"

#include <gtest/gtest.h>

#include <vector>

namespace spiro::calibration {
namespace {

// Volumes as the store gives them: whole 1/30 L units (90 = 3.00 L, 81 = 2.70 L, 99 = 3.30 L).
double units(double thirtieths) {
    return thirtieths / 30.0;
}

// Ten strokes of 3.00 L out and in, with stroke `changed` (1-based) replaced.
std::vector<StrokeVolumes> run_with(int changed = 0, StrokeVolumes replaced = {}) {
    std::vector<StrokeVolumes> run(10, StrokeVolumes{units(90), units(90)});
    if (changed > 0) run[static_cast<std::size_t>(changed - 1)] = replaced;
    return run;
}

// Every case but the last two keeps 18 or more of the 20 volumes at 3.00 L, so the run's median is 3.00 L
// and the limit a tenth of it, 0.30 L.
TEST(WholeStrokes, EachStrokeAgreesWithTheRunAndWithItself) {
    struct Case {
        const char* name;
        std::vector<StrokeVolumes> run;
        std::vector<int> partial;
    };
    std::vector<StrokeVolumes> cut = run_with(9, {units(90), units(45)});
    cut[9] = {units(90), units(45)};
    const Case cases[] = {
        {"ten whole strokes", run_with(), {}},
        {"strokes 9 and 10 cut short: 1.50 L in", cut, {9, 10}},
        {"no inspiration", run_with(4, {units(90), 0}), {4}},
        {"no stroke at all", run_with(7, {0, 0}), {7}},
        // |3.00 - 2.70| = 0.30 L: at the limit, still whole; 2.6999 L is beyond it.
        {"in at the limit below", run_with(2, {units(90), units(81)}), {}},
        {"in beyond the limit below", run_with(2, {units(90), 2.6999}), {2}},
        {"out at the limit above", run_with(3, {units(99), units(90)}), {}},
        {"out beyond the limit above", run_with(3, {3.3001, units(90)}), {3}},
        // Each within 0.30 L of the median, but 3.15 - 2.85 = 0.30 L apart (whole) or 0.31 L (not whole).
        {"out and in at the limit apart", run_with(5, {3.15, 2.85}), {}},
        {"out and in beyond the limit apart", run_with(5, {3.16, 2.85}), {5}},
        // The reference is the run itself, not 3 L: a spirometer reading 10 % low is what a calibration
        // mends.
        {"a run that reads low throughout", std::vector<StrokeVolumes>(10, {units(81), units(81)}), {}},
        {"a run without volumes", std::vector<StrokeVolumes>(10, {0, 0}), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WholeStrokeCheck check = check_whole_strokes(c.run);
        EXPECT_EQ(check.partial, c.partial);
        EXPECT_EQ(check.whole(), c.partial.empty());
    }
}

TEST(WholeStrokes, TheMedianIsTakenOverBothDirections) {
    // Out 3.10 L and in 2.90 L every stroke: the twenty volumes' middle two are 2.90 and 3.10, median 3.00 L.
    const std::vector<StrokeVolumes> run(10, {3.10, 2.90});
    const WholeStrokeCheck check = check_whole_strokes(run);
    EXPECT_DOUBLE_EQ(check.median, 3.0);
    EXPECT_DOUBLE_EQ(check.limit, 0.3);
    EXPECT_TRUE(check.whole());
}

TEST(WholeStrokes, TheRefusalNamesEachStrokeWithItsVolumes) {
    std::vector<StrokeVolumes> run = run_with(9, {units(90), units(45)});
    run[9] = {units(90), 1.2};
    EXPECT_EQ(partial_strokes_message(check_whole_strokes(run), run),
              "Unable to calibrate: strokes 9 and 10 are not whole strokes of the syringe.\r\n"
              "Stroke 9: 3.00 L out, 1.50 L in.\r\n"
              "Stroke 10: 3.00 L out, 1.20 L in.\r\n"
              "A whole stroke reads within 0.30 L of the run's median stroke (3.00 L), out and in.\r\n"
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
