#pragma once
// The curve quality measure: how far a calibration polynomial travels over the first 300 raw counts. A
// sound sensor curve rises smoothly to a few tens of litres per second there; a damaged or garbled set
// swings up and down and travels much further. The settings window's "Calibrate" resets a device set whose
// measure exceeds `kCurveVariationLimit` to the built-in set before a new calibration.
#include <array>

#include "calibration/calibration_state.h"
#include "calibration/coefficient_set.h"
#include "core/decimal_compare.h"

namespace spiro::calibration {

// Counts over which the measure is taken.
inline constexpr int kCurveQualityCounts = 300;
// A measure above this (in L/s) resets the device calibration before "Calibrate"; exactly 30 keeps it.
inline constexpr double kCurveVariationLimit = 30.0;

// Total variation of f(x) = c1·x + ... + c5·x⁵ over x = 0..300 in extended precision: the sum over
// x = 1..300 of |f(x) − f(x − 1)|, with f(0) = 0. Equals f(300) for a curve that only rises.
long double curve_variation(const std::array<double, kStoredCoefficients>& c1_to_c5);

// True when the measure says the set deviates widely from a sensor's normal curve. The measure is compared
// as the decimal flow it stands for (to a millionth of a L/s), so a set of c1 = 0.1 (30 L/s at 300 counts,
// 30.0000000000000017 in binary) keeps its calibration.
inline bool curve_deviates(long double variation) {
    return core::decimal_greater(static_cast<double>(variation), kCurveVariationLimit);
}

}  // namespace spiro::calibration
