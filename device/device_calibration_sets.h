#pragma once
// Operations on the device calibration sets held in DeviceState: c1..c5 as a coefficient set, copies
// between the sets, the calibration climate, and what may enter the working set.
#include <array>
#include <optional>

#include "calibration/coefficient_set.h"
#include "device/calibration_block.h"
#include "device/device_state.h"

namespace spiro::device {

// c1..c5 of both directions of a device set.
calibration::CoefficientSet stored_coefficients(const DeviceCoefficients& ecoef,
                                                const DeviceCoefficients& icoef);
// c1..c5 of both directions := `set`; c6..c8 keep their values.
void put_stored_coefficients(DeviceCoefficients& ecoef, DeviceCoefficients& icoef,
                             const calibration::CoefficientSet& set);

calibration::CoefficientSet factory_set(const DeviceState& state);
calibration::CoefficientSet normal_set(const DeviceState& state);

// Both the factory and the normal set take c1..c5 of `set` (c6..c8 keep theirs).
void set_both_device_sets(DeviceState& state, const calibration::CoefficientSet& set);
// Factory c1..c5 := normal c1..c5.
void copy_normal_to_factory(DeviceState& state);

// `coef_buffer`: a captured working set, e1..e5 in elements 0..4 and i1..i5 in 5..9.
using CoefficientBuffer = std::array<double, 2 * calibration::kStoredCoefficients>;
calibration::CoefficientSet coefficient_buffer_set(const CoefficientBuffer& buffer);

CalibrationClimate calibration_climate(const DeviceState& state);
void set_calibration_climate(DeviceState& state, const CalibrationClimate& climate);

// The device's normal set for the calibration file loader: only while a spirometer that keeps its own
// calibration is attached and its normal set came from it; otherwise the file's set stays.
std::optional<calibration::CoefficientSet> device_normal_set_for_working_set(
    const DeviceState& state, bool spirometer_keeps_calibration);

// A spirometer arrived or left: whatever the sets hold no longer belongs to the attached device.
void forget_device_calibration_source(DeviceState& state);

}  // namespace spiro::device
