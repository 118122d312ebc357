#pragma once
// The calibration sets a spirometer keeps in its own memory, as the byte blocks the devices store them in,
// and the checks a block read back from a device must pass before the program believes it.
//
// Ten-coefficient block (80 bytes, little-endian doubles), the order of every ten-coefficient store:
//   bytes 0..7 e1, 8..15 e2, 16..23 e3, 24..31 i1, 32..39 i2, 40..47 i3, 48..55 e4, 56..63 e5, 64..71 i4,
//   72..79 i5.
// Sixteen-coefficient block (128 bytes): e1..e8, then i1..i8.
// Calibration climate (6 bytes): pressure in mmHg as int32, temperature in °C, relative humidity in %.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "calibration/coefficient_set.h"

namespace spiro::device {

// c1..c8 of one direction of a device set; index 0 is c1. The ten-coefficient blocks carry c1..c5.
inline constexpr int kDeviceSetCoefficients = 8;
using DeviceCoefficients = std::array<double, kDeviceSetCoefficients>;

inline constexpr std::size_t kTenCoefficientBlockSize = 80;
inline constexpr std::size_t kSixteenCoefficientBlockSize = 128;
inline constexpr std::size_t kClimateBlockSize = 6;
using TenCoefficientBlock = std::array<std::uint8_t, kTenCoefficientBlockSize>;
using SixteenCoefficientBlock = std::array<std::uint8_t, kSixteenCoefficientBlockSize>;
using ClimateBlock = std::array<std::uint8_t, kClimateBlockSize>;

TenCoefficientBlock encode_ten_coefficient_block(const calibration::CoefficientSet& set);
calibration::CoefficientSet decode_ten_coefficient_block(
    std::span<const std::uint8_t, kTenCoefficientBlockSize> block);

// Both directions c1..c8.
struct SixteenCoefficients {
    DeviceCoefficients exp{};
    DeviceCoefficients ins{};
    bool operator==(const SixteenCoefficients&) const = default;
};
SixteenCoefficientBlock encode_sixteen_coefficient_block(const SixteenCoefficients& set);
SixteenCoefficients decode_sixteen_coefficient_block(
    std::span<const std::uint8_t, kSixteenCoefficientBlockSize> block);

// ---- Plausibility of a block read back from a device ----
// Erased or never-written memory reads as 00 or FF bytes: a block with more than this many bytes of either
// value holds no calibration.
inline constexpr int kMaxBlankBytesInBlock = 75;

enum class BlockVerdict {
    plausible,
    empty_memory,  // more than 75 bytes of 00, or more than 75 of FF
    not_finite,    // a coefficient is infinite or not a number: flow computed from it would be meaningless
};
// Judges a block of whole doubles (a multiple of 8 bytes).
BlockVerdict judge_coefficient_block(std::span<const std::uint8_t> block);

// ---- The band of the higher inspiratory coefficients ----
// i4 and i5 read from a device are kept only inside a band around 0 that depends on where they were read;
// a value outside it, or not a number, becomes 0.
inline constexpr double kEepromFactoryBand = 1e-07;  // sixty-five-byte device, factory set
inline constexpr double kEepromNormalBand = 0.001;   // sixty-five-byte device, normal set
inline constexpr double kSectorFactoryBand = 0.001;  // nine-byte device, factory set (sector 60)
inline constexpr double kSectorNormalBand = 1e-06;   // nine-byte device, normal set (sector 61)

// `value` when it lies within -band .. band (bounds included), else 0.
double keep_within_band(double value, double band);
// Applies keep_within_band to c4 and c5 of an inspiratory set.
void clamp_higher_inspiratory(DeviceCoefficients& icoef, double band);

// ---- Calibration climate: the ambient conditions when the normal set was taken ----
struct CalibrationClimate {
    std::int32_t pressure = 0;     // mmHg
    std::uint8_t temperature = 0;  // °C
    std::uint8_t humidity = 0;     // %
    bool operator==(const CalibrationClimate&) const = default;
};
// The climate that goes with the built-in coefficients, and the replacement for implausible values.
inline constexpr CalibrationClimate kDefaultCalibrationClimate{760, 22, 40};

ClimateBlock encode_climate_block(const CalibrationClimate& climate);
CalibrationClimate decode_climate_block(std::span<const std::uint8_t, kClimateBlockSize> block);

// A pressure outside 500..2000 mmHg replaces all three values by the default climate; then a temperature
// above 200 °C becomes 22 and a humidity above 100 % becomes 40.
inline constexpr std::int32_t kMinCalibrationPressure = 500;
inline constexpr std::int32_t kMaxCalibrationPressure = 2000;
inline constexpr std::uint8_t kMaxCalibrationTemperature = 200;
inline constexpr std::uint8_t kMaxCalibrationHumidity = 100;
struct CorrectedClimate {
    CalibrationClimate climate;
    bool pressure_out_of_range = false;  // the whole climate was replaced
};
CorrectedClimate correct_calibration_climate(const CalibrationClimate& climate);

}  // namespace spiro::device
