#include "testing/back_extrapolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis_fixture.h"

namespace spiro::testing {
namespace {

using fixture::make_session;
using fixture::one_segment;
using fixture::record;

constexpr double kTolerance = 1e-12;

// Start s = 10; the volume is flat for five samples after the start (V = 0 up to sample 15), then rises
// 2 units per sample to the peak at s + 100 = 110 (V(110) = 190), then 0.0625 per sample; e = 600.
//   L = 27. A window from i rises V(i + 27) - V(i): 52 at i = 14, 54 from i = 15 to 83 (equal rises keep
//   the earliest), less afterwards. Steepest window at i = 15 = s + 5, idx = 15 + 14 = 29 = s + 19,
//   slope = 54 / 27 = 2, V(idx) = 28.
//   d(a) = 28 - (29 - a) * 2: d(16) = 2 > 0, d(15) = 0 (exactly at the start level: does not count).
//   Time zero t0 = 16 = s + 6.
core::vol_flow_point flat_then_rising(int i) {
    if (i <= 15) return {0, i < 10 ? 0.0 : -1.0};
    if (i <= 110) return {2.0 * (i - 15), -30};
    return {190 + 0.0625 * (i - 110), -5};
}

core::curve& flat_then_rising_segment(core::ses& session) {
    core::test_record& test = record(session, 1, 700, flat_then_rising);
    core::curve& c = one_segment(test, 10, 600, 110, true);
    c.fvc = 10;
    return c;
}

TEST(BackExtrapolation, TimeZeroFromTheSteepestWindow) {
    auto session = make_session(335);
    core::curve& c = flat_then_rising_segment(*session);
    back_extrapolate(*session, 1, 1, ExtrapolationMode::kNew);

    EXPECT_EQ(c.slope_x, 6);
    EXPECT_EQ(c.extrap_index, 6);
    EXPECT_EQ(c.slope_y, 0);
    EXPECT_EQ(c.slope_aux1, 19);
    EXPECT_EQ(c.slope_aux2, 28);
    // Line from (t0, start level) to (idx, V(idx)): 28 units over 29 - 16 = 13 samples.
    EXPECT_NEAR(c.slope_angle, std::atan(28.0 / 13) * 57.295, kTolerance);
    EXPECT_NEAR(c.bev, 2.0 / 30, kTolerance);  // V(16) - V(10)
    EXPECT_NEAR(c.bev_percent, 2.0 / 30 / 10 * 100, kTolerance);
    EXPECT_NEAR(c.exp_time, (600 - 10 + 1) / 335.0, kTolerance);
    EXPECT_NEAR(c.fet, (600 - 29 + 1) / 335.0, kTolerance);  // from idx, not from time zero
    EXPECT_NEAR(c.time_to_peak, (110 - 16) / 335.0, kTolerance);
}

TEST(BackExtrapolation, ShortRiseUsesAWindowOfPeakMinusStart) {
    auto session = make_session(335);
    // V = i, peak 10 samples after the start (s = 0, pk = 10): L = 10, the only window starts at 0,
    // idx = 0 + 5, slope 1. d(a) = 5 - (5 - a) = a: d(0) = 0, so t0 = 1.
    core::test_record& test = record(*session, 1, 60, [](int i) {
        return core::vol_flow_point{1.0 * i, -15};
    });
    core::curve& c = one_segment(test, 0, 50, 10, true);
    c.fvc = 50.0 / 30;
    back_extrapolate(*session, 1, 1, ExtrapolationMode::kNew);
    EXPECT_EQ(c.slope_aux1, 5);
    EXPECT_EQ(c.slope_x, 1);
    EXPECT_NEAR(c.slope_angle, std::atan(5.0 / 4) * 57.295, kTolerance);

    // Odd window length: peak 5 after the start gives L = 5 and idx = 0 + 3 (rounded up).
    c.peak_index = 5;
    back_extrapolate(*session, 1, 1, ExtrapolationMode::kNew);
    EXPECT_EQ(c.slope_aux1, 3);
}

struct ModeCase {
    ExtrapolationMode mode;
    std::int32_t zero_index;
    double fev1;
};

class FevReferencePoint : public ::testing::TestWithParam<ModeCase> {};

TEST_P(FevReferencePoint, DependsOnTheExtrapolationMode) {
    const ModeCase& expected = GetParam();
    auto session = make_session(335);
    core::curve& c = flat_then_rising_segment(*session);
    back_extrapolate(*session, 1, 1, expected.mode);
    EXPECT_EQ(c.zero_index, expected.zero_index);
    EXPECT_NEAR(c.fev1, expected.fev1, kTolerance);
    // Three and six seconds after either reference point lie beyond e = 600: both equal fvc.
    EXPECT_EQ(c.fev3, 10);
    EXPECT_EQ(c.fev6, 10);
    EXPECT_NEAR(c.fev1_fvc, expected.fev1 / 10 * 100, kTolerance);
    EXPECT_NEAR(c.fev1_fev6, expected.fev1 / 10 * 100, kTolerance);
    EXPECT_NEAR(c.fev6_fvc, 100, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    BackExtrapolation, FevReferencePoint,
    ::testing::Values(
        // From time zero 16: V(351) - V(16) = (190 + 0.0625 * 241) - 2 = 203.0625 units.
        ModeCase{ExtrapolationMode::kOriginal, 16 + 335, 203.0625 / 30},
        // From the segment start 10: V(345) - V(10) = 190 + 0.0625 * 235 = 204.6875 units.
        ModeCase{ExtrapolationMode::kOff, 10 + 335, 204.6875 / 30},
        ModeCase{ExtrapolationMode::kNew, 16 + 335, 203.0625 / 30}));

TEST(BackExtrapolation, SegmentEndingOneSecondAfterTimeZeroHasFev1EqualToFvc) {
    auto session = make_session(335);
    core::curve& c = flat_then_rising_segment(*session);
    // t0 = 16. With e = 16 + 335 = 351 the second is not complete (z + sr >= e): fev1 = fvc.
    c.end_index = 351;
    back_extrapolate(*session, 1, 1, ExtrapolationMode::kNew);
    EXPECT_EQ(c.fev1, 10);
    EXPECT_NEAR(c.fev1_fvc, 100, kTolerance);
    // One sample later it is: V(351) - V(16) = 203.0625 units.
    c.end_index = 352;
    back_extrapolate(*session, 1, 1, ExtrapolationMode::kNew);
    EXPECT_NEAR(c.fev1, 203.0625 / 30, kTolerance);
}

struct NoTimeZeroCase {
    const char* name;
    double (*volume)(int);
    std::int32_t start, peak, end;
    bool expiratory;
};

class NoTimeZero : public ::testing::TestWithParam<NoTimeZeroCase> {};

TEST_P(NoTimeZero, WritesNothing) {
    const NoTimeZeroCase& setup = GetParam();
    auto session = make_session(335);
    core::test_record& test = record(*session, 1, 100, [&](int i) {
        return core::vol_flow_point{setup.volume(i), -1};
    });
    core::curve& c = one_segment(test, setup.start, setup.end, setup.peak, setup.expiratory);
    c.fvc = 2;
    c.fev1 = c.bev = c.fet = c.slope_angle = c.slope_x = c.exp_time = 7;
    c.zero_index = c.extrap_index = 7;
    back_extrapolate(*session, 1, 1, ExtrapolationMode::kNew);
    for (double kept : {c.fev1, c.bev, c.fet, c.slope_angle, c.slope_x, c.exp_time}) EXPECT_EQ(kept, 7);
    EXPECT_EQ(c.zero_index, 7);
    EXPECT_EQ(c.extrap_index, 7);
}

INSTANTIATE_TEST_SUITE_P(
    BackExtrapolation, NoTimeZero,
    ::testing::Values(
        // Peak on the first or the last sample of the segment.
        NoTimeZeroCase{"PeakAtStart", [](int i) { return 1.0 * i; }, 10, 10, 60, true},
        NoTimeZeroCase{"PeakAtEnd", [](int i) { return 1.0 * i; }, 10, 60, 60, true},
        // Inspiration: the volume falls, so the line through the steepest fall never rises above V(s).
        NoTimeZeroCase{"Inspiratory", [](int i) { return 100.0 - i; }, 0, 10, 20, false},
        // No rise at all before the peak: no steepest window.
        NoTimeZeroCase{"FlatVolume", [](int) { return 5.0; }, 0, 30, 60, true},
        // A step at the peak (sample 40): steepest window 13..40, idx = 27 with V(27) = V(0), so the
        // line is nowhere above the start level.
        NoTimeZeroCase{"StepAtPeak", [](int i) { return i < 40 ? 0.0 : 50.0; }, 0, 40, 60, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spiro::testing
