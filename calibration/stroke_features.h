#pragma once
// Features of the ten syringe strokes of a full calibration, one table per direction.
// A stroke's volume with coefficients c is sum over k of c_k·F(k, s), so each stroke reduces to its features
// F(k, s) = (sum over the stroke's samples of x^k) / sample rate, and the fit is linear in c.
#include <array>

namespace spiro::calibration {

inline constexpr int kCalibrationStrokes = 10;
inline constexpr int kMaxFeatures = 8;
inline constexpr int kFiveFeatures = 5;
inline constexpr int kExtendedLayout = 10;  // `extended_calibration` value that selects features 6..8

// `cal_stroke_exp` / `cal_stroke_insp`: 11 rows of 10 strokes. Rows 0..7 hold features 1..8, row 10 the
// stroke's residual (its polynomial volume minus 3 L); rows 8 and 9 are unused.
struct StrokeFeatureTable {
    static constexpr int kRows = 11;
    static constexpr int kResidualRow = 10;
    std::array<std::array<double, kCalibrationStrokes>, kRows> cells{};

    // Feature k (1..8) of stroke s (1..10).
    double& feature(int k, int s) { return cells[k - 1][s - 1]; }
    double feature(int k, int s) const { return cells[k - 1][s - 1]; }
    // R(s) of stroke s (1..10).
    double& residual(int s) { return cells[kResidualRow][s - 1]; }
    double residual(int s) const { return cells[kResidualRow][s - 1]; }

    bool operator==(const StrokeFeatureTable&) const = default;
};

// The number of features a table layout carries: 8 when `extended_calibration` is 10, else 5.
constexpr int feature_count(int extended_calibration) {
    return extended_calibration == kExtendedLayout ? kMaxFeatures : kFiveFeatures;
}

}  // namespace spiro::calibration
