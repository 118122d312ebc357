#pragma once
// Reading the device calibration sets from a spirometer and writing them to it, for each place a set
// lives:
//
//   set       sixty-five-byte EEPROM, layout A           layout B           nine-byte device   radio base
//   factory   block bytes 0..63 at 110..173,             16 doubles at      sector 60          0..79
//             bytes 64..79 at 35..50                     128..255
//   normal    block at 174..253                          16 doubles at 0..127  sector 61       64..143
//   climate   100..105
//
// A reader takes a set only from a block the device answered whole that holds neither blank memory nor a
// value that is not finite; otherwise the set keeps its values and the reader says why. The higher
// inspiratory coefficients i4 and i5 of a taken ten-coefficient set are then held to the band of where
// they were read (calibration_block.h). Writers return whether the device accepted every write request of
// the set (the memory layer marks a failed request on the status line and sends it once more first). A normal
// set the device accepted counts as the device's own; one it did not accept does not.
#include <chrono>
#include <cstdint>

#include "calibration/coefficient_set.h"
#include "device/calibration_memory.h"
#include "device/device_calibration_sets.h"
#include "device/device_state.h"

namespace spiro::device {

enum class CalibrationRead {
    taken,
    no_reply,      // the device did not answer the whole block
    empty_memory,  // more than 75 bytes of 00 or of FF
    not_finite,    // a coefficient is infinite or not a number
};

// The wait after a sector transfer, and after the writes of a set operation.
inline constexpr std::chrono::milliseconds kCalibrationWait{40};

// ---- Sixty-five-byte device, layout A (the one read at connect) ----
CalibrationRead ee_read_factory_calibration(CalibrationMemory& memory, DeviceState& state);
CalibrationRead ee_read_normal_calibration(CalibrationMemory& memory, DeviceState& state);
// The calibration climate from EEPROM 100..105 as the device's last answers left them; nothing is asked
// of the device. False (climate unchanged) when those bytes were not answered by the attached device.
bool ee_read_calibration_climate(CalibrationMemory& memory, DeviceState& state);

bool ee_write_factory_calibration(CalibrationMemory& memory, const DeviceState& state);
bool ee_write_normal_calibration(CalibrationMemory& memory, DeviceState& state);
bool ee_write_calibration_climate(CalibrationMemory& memory, const DeviceState& state);

// ---- Sixty-five-byte device, layout B (sixteen coefficients; written by the eight-feature calibration) --
CalibrationRead ee_read_new_factory_calibration(CalibrationMemory& memory, DeviceState& state);
CalibrationRead ee_read_new_normal_calibration(CalibrationMemory& memory, DeviceState& state);
bool ee_write_new_factory_calibration(CalibrationMemory& memory, const DeviceState& state);
bool ee_write_new_normal_calibration(CalibrationMemory& memory, DeviceState& state);

// ---- Nine-byte device ----
CalibrationRead read_factory_calibration(CalibrationMemory& memory, DeviceState& state);
CalibrationRead read_normal_calibration(CalibrationMemory& memory, DeviceState& state);
bool write_factory_calibration(CalibrationMemory& memory, const DeviceState& state);
bool write_normal_calibration(CalibrationMemory& memory, DeviceState& state);

// ---- Radio base (the copies of the radio spirometer's sets) ----
CalibrationRead rf_read_factory_calibration(CalibrationMemory& memory, DeviceState& state);
CalibrationRead rf_read_normal_calibration(CalibrationMemory& memory, DeviceState& state);
bool rf_write_factory_calibration(CalibrationMemory& memory, const DeviceState& state);
bool rf_write_normal_calibration(CalibrationMemory& memory, const DeviceState& state);

// ---- Set operations with their device writes ----
// `hardware_version` picks the device: below 4 the nine-byte device's sectors, 4 the sixty-five-byte
// device's EEPROM; any other version keeps no calibration and is not written. Each returns whether every
// write was accepted (false when nothing was written).

// `write_copy_calibration`: both sets := `coef_buffer`, then both written (the sixty-five-byte device also
// gets the default climate 760 mmHg, 22 °C, 40 %).
bool write_copy_calibration(CalibrationMemory& memory, DeviceState& state,
                            const CoefficientBuffer& coef_buffer, std::uint8_t hardware_version);
// `write_absolute_calibration_override`: both sets := the working set (c6..c8 keep theirs), then written;
// with `extended_calibration` 10 the sixty-five-byte device gets layout B and no climate.
bool write_absolute_calibration_override(CalibrationMemory& memory, DeviceState& state,
                                         const calibration::CoefficientSet& working_set,
                                         std::uint8_t hardware_version, std::int32_t extended_calibration);
// `write_absolute_calibration`: both sets := the built-in default set, then written as by
// write_copy_calibration.
bool write_absolute_calibration(CalibrationMemory& memory, DeviceState& state, std::uint8_t hardware_version);
// `write_normal_to_factory`: factory c1..c5 := normal c1..c5, then the factory set written.
bool write_normal_to_factory(CalibrationMemory& memory, DeviceState& state, std::uint8_t hardware_version);

}  // namespace spiro::device
