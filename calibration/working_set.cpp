/*
 * Maps a direction and a coefficient number k to the CalibrationState member that holds working
 * coefficient c_k, so the sixteen named fields can be read and written by index. Every accessor
 * goes through field, which throws std::out_of_range for any k outside 1..kMaxCoefficients. The
 * per-direction array functions cover c1..c8. working_set, set_working_set and
 * copy_working_to_reference cover both directions, but only up to kStoredCoefficients.
 */
#include "calibration/working_set.h"

#include <stdexcept>

namespace spiro::calibration {

namespace {
using Field = double CalibrationState::*;
// Entry k-1 is the member holding c_k, in order a..h; reordering an entry silently swaps
// coefficients for every caller.
constexpr std::array<Field, kMaxCoefficients> kExpiratory = {
    &CalibrationState::ecoefa, &CalibrationState::ecoefb, &CalibrationState::ecoefc,
    &CalibrationState::ecoefd, &CalibrationState::ecoefe, &CalibrationState::ecoeff,
    &CalibrationState::ecoefg, &CalibrationState::ecoefh};
constexpr std::array<Field, kMaxCoefficients> kInspiratory = {
    &CalibrationState::icoefa, &CalibrationState::icoefb, &CalibrationState::icoefc,
    &CalibrationState::icoefd, &CalibrationState::icoefe, &CalibrationState::icoeff,
    &CalibrationState::icoefg, &CalibrationState::icoefh};

// For example, expiratory with k = 3 gives kExpiratory[2], which is &CalibrationState::ecoefc.
Field field(Direction direction, int k) {
    if (k < 1 || k > kMaxCoefficients) throw std::out_of_range("coefficient index outside 1..8");
    return (direction == Direction::expiratory ? kExpiratory : kInspiratory)[k - 1];
}
}  // namespace

// The reference points into `state` and lives as long as it; assigning through it changes the
// working set directly.
double& working_coefficient(CalibrationState& state, Direction direction, int k) {
    return state.*field(direction, k);
}

double working_coefficient(const CalibrationState& state, Direction direction, int k) {
    return state.*field(direction, k);
}

std::array<double, kMaxCoefficients> working_coefficients(const CalibrationState& state,
                                                          Direction direction) {
    std::array<double, kMaxCoefficients> c{};
    // Index 0 of the result is c1.
    for (int k = 1; k <= kMaxCoefficients; ++k) c[k - 1] = working_coefficient(state, direction, k);
    return c;
}

void set_working_coefficients(CalibrationState& state, Direction direction,
                              const std::array<double, kMaxCoefficients>& c1_to_c8) {
    for (int k = 1; k <= kMaxCoefficients; ++k) working_coefficient(state, direction, k) = c1_to_c8[k - 1];
}

CoefficientSet working_set(const CalibrationState& state) {
    CoefficientSet set;
    // Coefficients above kStoredCoefficients are neither read nor put into the set.
    for (int k = 1; k <= kStoredCoefficients; ++k) {
        set.exp[k - 1] = working_coefficient(state, Direction::expiratory, k);
        set.ins[k - 1] = working_coefficient(state, Direction::inspiratory, k);
    }
    return set;
}

// Working coefficients above kStoredCoefficients keep their current values.
void set_working_set(CalibrationState& state, const CoefficientSet& set) {
    for (int k = 1; k <= kStoredCoefficients; ++k) {
        working_coefficient(state, Direction::expiratory, k) = set.exp[k - 1];
        working_coefficient(state, Direction::inspiratory, k) = set.ins[k - 1];
    }
}

// The reference arrays are written only up to kStoredCoefficients; their higher entries are left
// untouched.
void copy_working_to_reference(CalibrationState& state) {
    for (int k = 1; k <= kStoredCoefficients; ++k) {
        state.ref_ecoef[k - 1] = working_coefficient(state, Direction::expiratory, k);
        state.ref_icoef[k - 1] = working_coefficient(state, Direction::inspiratory, k);
    }
}

}  // namespace spiro::calibration
