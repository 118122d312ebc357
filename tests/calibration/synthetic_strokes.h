#pragma once
// Syringe strokes for the fit tests: half-sine count profiles whose peak (65..380 counts) and length vary
// from stroke to stroke, as a real calibration goes from slow to fast strokes.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "calibration/stroke_features.h"

namespace spiro::calibration::synthetic {

inline constexpr double kRate = 335.0;

// Counts above the baseline of stroke s (1..10).
inline std::vector<double> stroke_counts(int s) {
    const double peak = 30.0 + 35.0 * s;
    const int length = 200 + 40 * (10 - s);
    std::vector<double> x;
    for (int j = 0; j <= length; ++j) x.push_back(peak * std::sin(std::numbers::pi * j / length));
    return x;
}

// Features of the ten strokes, with feature n of each stroke then replaced by the value that makes the
// stroke's volume with `c` (c1..c8) exactly 3 L: F(n, s) = (3 − sum over k < n of c_k·F(k, s)) / c_n.
// The residual row (the fit's first right-hand side) is given an arbitrary value: the result does not
// depend on it.
inline StrokeFeatureTable features_reading_3_litres(const std::array<double, kMaxFeatures>& c, int n) {
    StrokeFeatureTable table;
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        std::array<double, kMaxFeatures> sums{};
        for (double x : stroke_counts(s)) {
            double power = 1;
            for (int k = 0; k < kMaxFeatures; ++k) sums[k] += power *= x;
        }
        for (int k = 1; k <= kMaxFeatures; ++k) table.feature(k, s) = sums[k - 1] / kRate;
        double partial = 0;
        for (int k = 1; k < n; ++k) partial += c[k - 1] * table.feature(k, s);
        table.feature(n, s) = (3.0 - partial) / c[n - 1];
        table.residual(s) = 0.25 * s - 1.0;
    }
    return table;
}

// A known expiratory polynomial: the built-in c1..c5 and made-up c6..c8, all non-zero so that a relative
// comparison of every coefficient means something.
inline constexpr std::array<double, kMaxFeatures> kKnownExp = {0.0869386968993765,
                                                               -0.000482494293752666,
                                                               3.97020008182745e-06,
                                                               -1.65704084684709e-08,
                                                               2.42155393340212e-11,
                                                               -3e-14,
                                                               2e-17,
                                                               -5e-21};
// A known inspiratory polynomial (the built-in c1..c3 with made-up c4..c8).
inline constexpr std::array<double, kMaxFeatures> kKnownIns = {
    0.0754008684119769, -0.00025524387897886, 4.54741893613945e-07, 2e-9, -3e-12, 1e-14, -4e-18, 7e-21};

}  // namespace spiro::calibration::synthetic
