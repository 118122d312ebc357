#include "calibration/curve_quality.h"

#include <gtest/gtest.h>

namespace spiro::calibration {
namespace {

TEST(CurveQuality, RisingCurveMeasuresItsValueAt300) {
    // f(x) = 0.1·x + 0.0001·x² rises everywhere: f(300) = 30 + 9 = 39.
    EXPECT_NEAR(static_cast<double>(curve_variation({0.1, 0.0001, 0, 0, 0})), 39.0, 1e-9);
}

TEST(CurveQuality, CurveThatTurnsCountsBothWays) {
    // f(x) = x − 0.005·x² rises to f(100) = 50, then falls to f(300) = 300 − 450 = −150:
    // total variation 50 + (50 − (−150)) = 250, not f(300).
    EXPECT_NEAR(static_cast<double>(curve_variation({1.0, -0.005, 0, 0, 0})), 250.0, 1e-9);
    // The same curve mirrored (all coefficients negated) travels as far.
    EXPECT_NEAR(static_cast<double>(curve_variation({-1.0, 0.005, 0, 0, 0})), 250.0, 1e-9);
}

TEST(CurveQuality, LimitIsThirtyLitresPerSecondAsTheDecimalValue) {
    // c1 = 0.1: 30 L/s at count 300, a hair above 30 in binary; kept.
    EXPECT_FALSE(curve_deviates(curve_variation({0.1, 0, 0, 0, 0})));
    // c1 = 0.10001: 30.003 L/s; reset.
    EXPECT_TRUE(curve_deviates(curve_variation({0.10001, 0, 0, 0, 0})));
    // The built-in set is a normal curve.
    EXPECT_FALSE(curve_deviates(curve_variation(default_calibration.exp)));
}

}  // namespace
}  // namespace spiro::calibration
