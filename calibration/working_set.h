#pragma once
// Indexed access to the working set and the copies between it and the other sets.
#include <array>

#include "calibration/calibration_state.h"
#include "calibration/coefficient_set.h"

namespace spiro::calibration {

enum class Direction { expiratory, inspiratory };

// Coefficient c_k (k = 1..8) of the working set of one direction.
double& working_coefficient(CalibrationState& state, Direction direction, int k);
double working_coefficient(const CalibrationState& state, Direction direction, int k);

// c1..c8 of one direction (index 0 is c1).
std::array<double, kMaxCoefficients> working_coefficients(const CalibrationState& state, Direction direction);
void set_working_coefficients(CalibrationState& state, Direction direction,
                              const std::array<double, kMaxCoefficients>& c1_to_c8);

// c1..c5 of both directions.
CoefficientSet working_set(const CalibrationState& state);
void set_working_set(CalibrationState& state, const CoefficientSet& set);

// ref_ecoef/ref_icoef c1..c5 := the working c1..c5; c6..c8 of the reference set are left as they are.
void copy_working_to_reference(CalibrationState& state);

}  // namespace spiro::calibration
