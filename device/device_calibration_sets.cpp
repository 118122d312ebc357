/*
 * Converts between the per-direction coefficient arrays in DeviceState and
 * calibration::CoefficientSet. Only the first kStoredCoefficients entries of each array are
 * copied, so later entries keep their values. The normal and factory sets, the flat capture buffer
 * and the calibration climate are all read and written through these helpers.
 */
#include "device/device_calibration_sets.h"

namespace spiro::device {

calibration::CoefficientSet stored_coefficients(const DeviceCoefficients& ecoef,
                                                const DeviceCoefficients& icoef) {
    calibration::CoefficientSet set;
    for (int k = 0; k < calibration::kStoredCoefficients; ++k) {
        set.exp[k] = ecoef[k];
        set.ins[k] = icoef[k];
    }
    return set;
}

void put_stored_coefficients(DeviceCoefficients& ecoef, DeviceCoefficients& icoef,
                             const calibration::CoefficientSet& set) {
    for (int k = 0; k < calibration::kStoredCoefficients; ++k) {
        ecoef[k] = set.exp[k];
        icoef[k] = set.ins[k];
    }
}

calibration::CoefficientSet factory_set(const DeviceState& state) {
    return stored_coefficients(state.factory_ecoef, state.factory_icoef);
}

calibration::CoefficientSet normal_set(const DeviceState& state) {
    return stored_coefficients(state.normal_ecoef, state.normal_icoef);
}

void set_both_device_sets(DeviceState& state, const calibration::CoefficientSet& set) {
    put_stored_coefficients(state.normal_ecoef, state.normal_icoef, set);
    put_stored_coefficients(state.factory_ecoef, state.factory_icoef, set);
}

void copy_normal_to_factory(DeviceState& state) {
    put_stored_coefficients(state.factory_ecoef, state.factory_icoef, normal_set(state));
}

calibration::CoefficientSet coefficient_buffer_set(const CoefficientBuffer& buffer) {
    calibration::CoefficientSet set;
    for (int k = 0; k < calibration::kStoredCoefficients; ++k) {
        set.exp[k] = buffer[k];
        // Inspiratory values sit in the buffer's second half: with five stored coefficients,
        // buffer[5] becomes ins[0] and buffer[9] becomes ins[4].
        set.ins[k] = buffer[calibration::kStoredCoefficients + k];
    }
    return set;
}

CalibrationClimate calibration_climate(const DeviceState& state) {
    return {state.cal_pressure, state.cal_temp, state.cal_humidity};
}

void set_calibration_climate(DeviceState& state, const CalibrationClimate& climate) {
    state.cal_pressure = climate.pressure;
    state.cal_temp = climate.temperature;
    state.cal_humidity = climate.humidity;
}

std::optional<calibration::CoefficientSet> device_normal_set_for_working_set(
    const DeviceState& state, bool spirometer_keeps_calibration) {
    // Both conditions must hold, and normal_set_from_device must be exactly 1; any other value
    // keeps the file's set.
    if (!spirometer_keeps_calibration || state.normal_set_from_device != 1) return std::nullopt;
    return normal_set(state);
}

void forget_device_calibration_source(DeviceState& state) {
    // Only the flag is cleared. The coefficients stay in place, but the working set can no longer
    // take them.
    state.normal_set_from_device = 0;
}

}  // namespace spiro::device
