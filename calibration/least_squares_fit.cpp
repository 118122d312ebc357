#include "calibration/least_squares_fit.h"

#include <cmath>
#include <limits>
#include <vector>

#include "calibration/matrix_inverse.h"
#include "calibration/matrix_module.h"

namespace spiro::calibration {

namespace {

// The normal equations and the refinement passes run in the 80-bit extended type: power sums of counts in
// the hundreds reach 10^20 and more, and K'K squares them.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "the fit needs the 80-bit extended type");

constexpr int kStrokes = kCalibrationStrokes;

// The normal matrix K'K is inverted after scaling it to a unit diagonal (each feature divided by its own
// length), so that its condition number measures how nearly the strokes' features depend on one another
// rather than how far apart the powers of the counts lie. A scaled matrix whose reciprocal condition number
// is below this limit is refused: its inverse keeps less than one correct digit in doubles (about 5 × the
// double's precision of 2.2e-16), as when the strokes are all alike and cannot tell two coefficients apart.
// Ten distinct strokes from slow to fast give about 1e-12 for eight coefficients and 3e-7 for five.
constexpr double kMinimumReciprocalCondition = 1e-15;

// Inverts K'K (n × n, row by row) in place through its unit-diagonal scaling. Returns false when a feature
// is 0 (or not finite) in every stroke, when the inverse fails, or when the scaled matrix is too
// ill-conditioned for its inverse to mean anything.
bool invert_normal_matrix(std::vector<double>& normal, int n) {
    std::vector<double> scale(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double diagonal = normal[static_cast<std::size_t>(i * n + i)];
        if (!(diagonal > 0) || !std::isfinite(diagonal)) return false;
        scale[static_cast<std::size_t>(i)] = std::sqrt(diagonal);
    }
    const auto at = [n](int i, int j) { return static_cast<std::size_t>(i * n + j); };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            normal[at(i, j)] /= scale[static_cast<std::size_t>(i)] * scale[static_cast<std::size_t>(j)];
    }
    double reciprocal_condition = 0;
    if (!invert_matrix(normal, n, reciprocal_condition)) return false;
    if (!(reciprocal_condition >= kMinimumReciprocalCondition)) return false;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            normal[at(i, j)] /= scale[static_cast<std::size_t>(i)] * scale[static_cast<std::size_t>(j)];
    }
    return true;
}

}  // namespace

std::string fit_refused_message(int coef_count) {
    // Without its module no fit can be computed: that is said, not that the strokes were at fault.
    if (const MatrixModuleLoad& module = matrix_module(); module.invert == nullptr) return module.error;
    return "The calibration could not be computed: the strokes do not determine " +
           std::to_string(coef_count) + " coefficient" + (coef_count == 1 ? "" : "s") +
           ". The calibration has not been changed.";
}

FitResult fit_flow_polynomial(const StrokeFeatureTable& table, int coef_count, int extended_calibration,
                              const std::array<double, kMaxCoefficients>& start) {
    FitResult result;
    const int n = coef_count;
    if (n < 1 || n > kMaxCoefficients) {
        result.error =
            "The number of calibration coefficients must be 1 to 8, not " + std::to_string(n) + ".";
        return result;
    }
    const int features = feature_count(extended_calibration);

    // K (10 × n): K(s, k) = F(k, s); r: the residual row as the first right-hand side.
    Extended k_matrix[kStrokes][kMaxCoefficients] = {};
    Extended r[kStrokes];
    for (int s = 0; s < kStrokes; ++s) {
        for (int k = 0; k < n; ++k) k_matrix[s][k] = k < features ? table.feature(k + 1, s + 1) : 0.0;
        r[s] = table.residual(s + 1);
    }

    // K'K, inverted in doubles through its unit-diagonal scaling, then M = (K'K)⁻¹K' (n × 10).
    std::vector<double> normal(static_cast<std::size_t>(n * n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            Extended sum = 0;
            for (int s = 0; s < kStrokes; ++s) sum += k_matrix[s][i] * k_matrix[s][j];
            normal[static_cast<std::size_t>(i * n + j)] = static_cast<double>(sum);
        }
    }
    if (!invert_normal_matrix(normal, n)) {
        result.error = fit_refused_message(n);
        return result;
    }
    Extended m[kMaxCoefficients][kStrokes] = {};
    for (int i = 0; i < n; ++i) {
        for (int s = 0; s < kStrokes; ++s) {
            Extended sum = 0;
            for (int j = 0; j < n; ++j)
                sum += static_cast<Extended>(normal[static_cast<std::size_t>(i * n + j)]) * k_matrix[s][j];
            m[i][s] = sum;
        }
    }

    // The running vector is kept highest power first: entry j multiplies feature n − j. Its starting values
    // are only a starting point: after the second pass it is the least-squares solution whatever they were,
    // and the further passes remove the rounding error of the double-precision inverse.
    std::array<double, kMaxCoefficients> running{};
    for (int j = 0; j < features; ++j) running[j] = start[j];

    for (int pass = 0; pass < kRefinementPasses; ++pass) {
        Extended d[kMaxCoefficients];
        for (int i = 0; i < n; ++i) {
            Extended sum = 0;
            for (int s = 0; s < kStrokes; ++s) sum += m[i][s] * r[s];
            d[i] = sum;
        }
        for (int j = 0; j < n; ++j) running[j] = static_cast<double>(running[j] + d[n - 1 - j]);
        for (int s = 0; s < kStrokes; ++s) {
            Extended volume = 0;
            for (int k = 1; k <= n; ++k) volume += k_matrix[s][k - 1] * running[n - k];
            r[s] = kSyringeLitres - volume;
        }
    }

    for (int j = 0; j < n; ++j) {
        if (!std::isfinite(running[j])) {
            result.error = fit_refused_message(n);
            return result;
        }
        result.coefficients[j] = running[j];
    }
    return result;
}

void install_fit_result(CalibrationState& state, Direction direction, const FitResult& fit, int coef_count) {
    const int n = coef_count;
    for (int k = 1; k <= n; ++k) working_coefficient(state, direction, k) = fit.coefficients[n - k];
    for (int k = n + 1; k <= kStoredCoefficients; ++k) working_coefficient(state, direction, k) = 0;
}

}  // namespace spiro::calibration
