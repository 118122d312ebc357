#pragma once
// The least-squares fit of the flow polynomial: n coefficients (1..8) such that the volume of each of the
// ten syringe strokes, sum over k of c_k·F(k, s), comes as close to 3 L as least squares allows.
#include <array>
#include <optional>
#include <string>

#include "calibration/calibration_state.h"
#include "calibration/stroke_features.h"
#include "calibration/working_set.h"

namespace spiro::calibration {

inline constexpr double kSyringeLitres = 3.0;
inline constexpr int kRefinementPasses = 100;

struct FitResult {
    // Highest power first: entry 0 is c_n, entry n−1 is c1; the entries from n on are 0.
    std::array<double, kMaxCoefficients> coefficients{};
    // Set when the fit is refused (singular or ill-conditioned system, non-finite result, n outside 1..8).
    std::optional<std::string> error;
};

// `new_ecalibrate` / `new_icalibrate` on one direction's table. The design matrix takes features 1..5, or
// 1..8 when `extended_calibration` is 10 (a feature the layout lacks counts as 0). The running vector starts
// from `start` (the direction's c1..c8; c6..c8 only in the extended layout) and, from the table's residual
// row as the first right-hand side, is refined 100 times: d = (K'K)⁻¹K'·r, running vector += d,
// r = 3 − K·running vector. K, K'K, (K'K)⁻¹K' and the products are formed in 80-bit extended precision,
// the inverse in double precision.
FitResult fit_flow_polynomial(const StrokeFeatureTable& table, int coef_count, int extended_calibration,
                              const std::array<double, kMaxCoefficients>& start);

// The message shown when a fit of `coef_count` coefficients is refused.
std::string fit_refused_message(int coef_count);

// Puts a fit result into the working set of one direction: c1 = entry n−1, ..., c_n = entry 0; for n below 5
// c(n+1)..c5 become 0; c6..c8 change only when n reaches them.
void install_fit_result(CalibrationState& state, Direction direction, const FitResult& fit, int coef_count);

}  // namespace spiro::calibration
