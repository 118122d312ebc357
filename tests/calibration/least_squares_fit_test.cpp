#include "calibration/least_squares_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calibration/calvals_file.h"
#include "synthetic_strokes.h"

namespace spiro::calibration::least_squares_fit_test {
namespace {

using synthetic::kKnownExp;
using synthetic::kKnownIns;

// Fit result (highest power first) turned back into c1..cn.
std::array<double, kMaxCoefficients> c_of(const FitResult& fit, int n) {
    std::array<double, kMaxCoefficients> c{};
    for (int k = 1; k <= n; ++k) c[k - 1] = fit.coefficients[n - k];
    return c;
}

void expect_relative(const std::array<double, kMaxCoefficients>& got,
                     const std::array<double, kMaxCoefficients>& want, int n, double tolerance) {
    for (int k = 1; k <= n; ++k) {
        EXPECT_NEAR(got[k - 1], want[k - 1], tolerance * std::fabs(want[k - 1])) << "c" << k << " of " << n;
    }
}

// Strokes that read exactly 3 L with a known polynomial of n coefficients are fitted back to it, for every n,
// whatever the starting values; the entries from n on are 0.
TEST(LeastSquaresFit, RecoversTheKnownPolynomialForEveryCoefficientCount) {
    const std::array<double, kMaxCoefficients> far_start = {5, -4, 3, -2, 1, 7, 8, 9};
    for (int n = 1; n <= kMaxCoefficients; ++n) {
        for (const auto& known : {kKnownExp, kKnownIns}) {
            const StrokeFeatureTable table = synthetic::features_reading_3_litres(known, n);
            const FitResult fit = fit_flow_polynomial(table, n, kExtendedLayout, far_start);
            ASSERT_FALSE(fit.error) << *fit.error;
            expect_relative(c_of(fit, n), known, n, 1e-9);
            for (int j = n; j < kMaxCoefficients; ++j) EXPECT_EQ(fit.coefficients[j], 0.0);
        }
    }
}

// The same after the features went through the 15-significant-digit text of calvals.txt.
TEST(LeastSquaresFit, RecoversTheKnownPolynomialThroughTheCalvalsText) {
    for (int n = 1; n <= kMaxCoefficients; ++n) {
        const int layout = n > kFiveFeatures ? kExtendedLayout : 0;
        const StrokeFeatureTable exp = synthetic::features_reading_3_litres(kKnownExp, n);
        const StrokeFeatureTable ins = synthetic::features_reading_3_litres(kKnownIns, n);
        StrokeFeatureTable exp_read, ins_read;
        ASSERT_FALSE(parse_calvals_text(calvals_text(exp, ins, layout), layout, exp_read, ins_read));
        const FitResult exp_fit = fit_flow_polynomial(exp_read, n, layout, {});
        const FitResult ins_fit = fit_flow_polynomial(ins_read, n, layout, {});
        ASSERT_FALSE(exp_fit.error || ins_fit.error);
        expect_relative(c_of(exp_fit, n), kKnownExp, n, 1e-9);
        expect_relative(c_of(ins_fit, n), kKnownIns, n, 1e-9);
    }
}

// With one coefficient the fit is c1 = 3·ΣF1 / ΣF1². F1 = 10, 20, ..., 100: ΣF1 = 550, ΣF1² = 38500,
// so c1 = 1650 / 38500 = 3/70. The other features do not enter.
TEST(LeastSquaresFit, OneCoefficientMatchesTheClosedForm) {
    StrokeFeatureTable table;
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        table.feature(1, s) = 10.0 * s;
        for (int k = 2; k <= kMaxFeatures; ++k) table.feature(k, s) = 1e3 * s * k;
        table.residual(s) = -1;
    }
    const FitResult fit = fit_flow_polynomial(table, 1, 0, {1, 1, 1, 1, 1});
    ASSERT_FALSE(fit.error);
    EXPECT_NEAR(fit.coefficients[0], 3.0 / 70.0, 1e-15);
    for (int j = 1; j < kMaxCoefficients; ++j) EXPECT_EQ(fit.coefficients[j], 0.0);
}

// Strokes that all read 3.3 L with the present coefficients are solved exactly by the coefficients scaled by
// 3/3.3, since a common factor solves every equation.
TEST(LeastSquaresFit, StrokesReadingTenPercentHighScaleTheCoefficients) {
    std::array<double, kMaxCoefficients> present{};
    std::copy(kKnownExp.begin(), kKnownExp.begin() + 5, present.begin());
    StrokeFeatureTable table = synthetic::features_reading_3_litres(present, 5);
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        for (int k = 1; k <= kMaxFeatures; ++k) table.feature(k, s) *= 3.3 / 3.0;  // every stroke now 3.3 L
        table.residual(s) = 0.3;
    }
    const FitResult fit = fit_flow_polynomial(table, 5, 0, present);
    ASSERT_FALSE(fit.error);
    std::array<double, kMaxCoefficients> scaled{};
    for (int k = 0; k < 5; ++k) scaled[k] = present[k] * (3.0 / 3.3);
    expect_relative(c_of(fit, 5), scaled, 5, 1e-9);
}

// A system that does not determine its coefficients is refused with the message, whatever makes it so.
TEST(LeastSquaresFit, RefusesSystemsThatDoNotDetermineTheCoefficients) {
    StrokeFeatureTable no_samples;  // strokes with no samples: every feature 0
    StrokeFeatureTable identical;   // ten copies of one stroke: one distinct equation for two unknowns
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        for (int k = 1; k <= kMaxFeatures; ++k) identical.feature(k, s) = 100.0 * k;
    }
    const StrokeFeatureTable good = synthetic::features_reading_3_litres(kKnownExp, 6);
    StrokeFeatureTable huge = good;
    huge.feature(5, 3) = 1e300;  // K'K overflows the double range
    struct Case {
        const char* what;
        const StrokeFeatureTable& table;
        int n;
        int layout;
    } cases[] = {
        {"no samples", no_samples, 5, 0},
        {"identical strokes", identical, 2, 0},
        {"six coefficients without features 6..8", good, 6, 0},
        {"overflowing features", huge, 5, 0},
    };
    for (const Case& c : cases) {
        const FitResult fit = fit_flow_polynomial(c.table, c.n, c.layout, {});
        ASSERT_TRUE(fit.error) << c.what;
        EXPECT_EQ(*fit.error, fit_refused_message(c.n)) << c.what;
    }
    EXPECT_EQ(fit_refused_message(5),
              "The calibration could not be computed: the strokes do not determine 5 coefficients. "
              "The calibration has not been changed.");
    EXPECT_TRUE(fit_flow_polynomial(good, 0, 0, {}).error);
    EXPECT_TRUE(fit_flow_polynomial(good, 9, kExtendedLayout, {}).error);
}

// Installing: c1 = entry n−1 ... c_n = entry 0; below 5 the rest of c1..c5 becomes 0; c6..c8 change only
// when n reaches them.
TEST(LeastSquaresFit, InstallsTheResultHighestPowerFirst) {
    CalibrationState state;
    set_working_coefficients(state, Direction::inspiratory, {1, 2, 3, 4, 5, 6, 7, 8});
    FitResult two;
    two.coefficients = {0.2, 0.1};
    install_fit_result(state, Direction::inspiratory, two, 2);
    EXPECT_EQ(working_coefficients(state, Direction::inspiratory),
              (std::array<double, 8>{0.1, 0.2, 0, 0, 0, 6, 7, 8}));

    FitResult seven;
    seven.coefficients = {77, 66, 55, 44, 33, 22, 11};
    set_working_coefficients(state, Direction::expiratory, {1, 2, 3, 4, 5, 6, 7, 8});
    install_fit_result(state, Direction::expiratory, seven, 7);
    EXPECT_EQ(working_coefficients(state, Direction::expiratory),
              (std::array<double, 8>{11, 22, 33, 44, 55, 66, 77, 8}));
}

}  // namespace
}  // namespace spiro::calibration::least_squares_fit_test
