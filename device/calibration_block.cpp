/*
 * Turns device calibration sets and the calibration climate into their fixed byte blocks and back.
 * It also judges whether a block read back from a device is blank or holds a non-finite value.
 * Doubles pass through put_double and get_double, which copy a double's bit pattern into a 64-bit
 * integer and store its bytes low first. The stored layout therefore does not follow the host's
 * byte order. A decoded block is only as good as the judgement made on it first.
 */
#include "device/calibration_block.h"

#include <cmath>
#include <cstring>

#include "calibration/calibration_file.h"

namespace spiro::device {

namespace {

void put_double(std::span<std::uint8_t> bytes, std::size_t offset, double value) {
    std::uint64_t u;
    std::memcpy(&u, &value, sizeof u);
    for (std::size_t i = 0; i < 8; ++i) bytes[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

double get_double(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::uint64_t u = 0;
    for (std::size_t i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    double value;
    std::memcpy(&value, &u, sizeof value);
    return value;
}

}  // namespace

TenCoefficientBlock encode_ten_coefficient_block(const calibration::CoefficientSet& set) {
    TenCoefficientBlock block{};
    for (int k = 0; k < calibration::kStoredCoefficients; ++k) {
        // The offset tables place each coefficient by direction and index, which produces the
        // interleaved order the header lists (e1..e3, i1..i3, e4, e5, i4, i5).
        put_double(block, calibration::kExpiratoryOffsets[k], set.exp[k]);
        put_double(block, calibration::kInspiratoryOffsets[k], set.ins[k]);
    }
    return block;
}

calibration::CoefficientSet decode_ten_coefficient_block(
    std::span<const std::uint8_t, kTenCoefficientBlockSize> block) {
    calibration::CoefficientSet set;
    for (int k = 0; k < calibration::kStoredCoefficients; ++k) {
        set.exp[k] = get_double(block, calibration::kExpiratoryOffsets[k]);
        set.ins[k] = get_double(block, calibration::kInspiratoryOffsets[k]);
    }
    return set;
}

SixteenCoefficientBlock encode_sixteen_coefficient_block(const SixteenCoefficients& set) {
    SixteenCoefficientBlock block{};
    for (int k = 0; k < kDeviceSetCoefficients; ++k) {
        // Expiratory c1..c8 fill bytes 0..63 and inspiratory c1..c8 fill bytes 64..127. For
        // example, k = 2 puts exp at 16 and ins at 8 * (8 + 2) = 80.
        put_double(block, 8 * k, set.exp[k]);
        put_double(block, 8 * (kDeviceSetCoefficients + k), set.ins[k]);
    }
    return block;
}

SixteenCoefficients decode_sixteen_coefficient_block(
    std::span<const std::uint8_t, kSixteenCoefficientBlockSize> block) {
    SixteenCoefficients set;
    for (int k = 0; k < kDeviceSetCoefficients; ++k) {
        set.exp[k] = get_double(block, 8 * k);
        set.ins[k] = get_double(block, 8 * (kDeviceSetCoefficients + k));
    }
    return set;
}

BlockVerdict judge_coefficient_block(std::span<const std::uint8_t> block) {
    int zeros = 0;
    int ones = 0;
    // Zero bytes and FF bytes are counted separately, so a mix of both never adds up to blank. In
    // an 80-byte block, 76 zero bytes make it empty, while 75 let it go on to the finiteness test.
    for (const std::uint8_t b : block) {
        zeros += b == 0x00;
        ones += b == 0xFF;
    }
    if (zeros > kMaxBlankBytesInBlock || ones > kMaxBlankBytesInBlock) return BlockVerdict::empty_memory;
    // Only whole 8-byte groups are tested; any trailing bytes shorter than a double are skipped.
    for (std::size_t offset = 0; offset + 8 <= block.size(); offset += 8) {
        if (!std::isfinite(get_double(block, offset))) return BlockVerdict::not_finite;
    }
    return BlockVerdict::plausible;
}

double keep_within_band(double value, double band) {
    // Written so that a value that is not a number fails the test and becomes 0.
    return (value >= -band && value <= band) ? value : 0.0;
}

void clamp_higher_inspiratory(DeviceCoefficients& icoef, double band) {
    // Indices 3 and 4 are c4 and c5. With band 1e-07, a value of 2e-07 becomes 0 while -1e-07
    // stays as it is.
    icoef[3] = keep_within_band(icoef[3], band);
    icoef[4] = keep_within_band(icoef[4], band);
}

ClimateBlock encode_climate_block(const CalibrationClimate& climate) {
    ClimateBlock block{};
    // The int32 pressure is stored as its uint32 bit pattern, low byte first. Decoding casts that
    // pattern back, so a negative pressure round-trips unchanged.
    const auto pressure = static_cast<std::uint32_t>(climate.pressure);
    for (int i = 0; i < 4; ++i) block[i] = static_cast<std::uint8_t>(pressure >> (8 * i));
    block[4] = climate.temperature;
    block[5] = climate.humidity;
    return block;
}

CalibrationClimate decode_climate_block(std::span<const std::uint8_t, kClimateBlockSize> block) {
    std::uint32_t pressure = 0;
    for (int i = 0; i < 4; ++i) pressure |= static_cast<std::uint32_t>(block[i]) << (8 * i);
    return {static_cast<std::int32_t>(pressure), block[4], block[5]};
}

CorrectedClimate correct_calibration_climate(const CalibrationClimate& climate) {
    CorrectedClimate result{climate, false};
    // An out-of-range pressure replaces the whole climate first. The temperature and humidity
    // checks below then see only default values and leave them. For example, {300, 250, 120}
    // becomes {760, 22, 40} with the flag set.
    if (climate.pressure > kMaxCalibrationPressure || climate.pressure < kMinCalibrationPressure) {
        result.climate = kDefaultCalibrationClimate;
        result.pressure_out_of_range = true;
    }
    // With a pressure in range, each remaining field is corrected on its own: {760, 210, 50}
    // becomes {760, 22, 50}.
    if (result.climate.temperature > kMaxCalibrationTemperature) {
        result.climate.temperature = kDefaultCalibrationClimate.temperature;
    }
    if (result.climate.humidity > kMaxCalibrationHumidity) {
        result.climate.humidity = kDefaultCalibrationClimate.humidity;
    }
    return result;
}

}  // namespace spiro::device
