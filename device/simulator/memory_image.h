#pragma once
// What a device's memory holds when it leaves the factory, laid out as the devices keep it: calibration
// blocks, the calibration climate, the serial number, the motion-sensor offsets and the owner texts.
//
// Ten-coefficient block (80 bytes, little-endian doubles): e1 e2 e3 i1 i2 i3 e4 e5 i4 i5.
// Sixteen-coefficient block (128 bytes): e1..e8 then i1..i8.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace spiro::device::simulator {

struct CalibrationSet {
    std::array<double, 8> expiratory{};  // c1..c8
    std::array<double, 8> inspiratory{};
};

using Eeprom = std::array<std::uint8_t, 256>;
using Sector = std::array<std::uint8_t, 256>;
using SerialBytes = std::array<std::uint8_t, 8>;

// The built-in default coefficients as a set (c6..c8 zero).
CalibrationSet default_calibration_set();

void put_double(std::span<std::uint8_t> at, double value);
std::array<std::uint8_t, 80> ten_coefficient_block(const CalibrationSet& set);
std::array<std::uint8_t, 128> sixteen_coefficient_block(const CalibrationSet& set);

// Sixty-five-byte devices' EEPROM.
// Layout A: factory block bytes 0..63 at 110..173 and 64..79 at 35..50; normal block at 174..253.
void store_layout_a(Eeprom& eeprom, const CalibrationSet& factory, const CalibrationSet& normal);
// Layout B: normal set (16 doubles) at 0..127, factory set at 128..255.
void store_layout_b(Eeprom& eeprom, const CalibrationSet& factory, const CalibrationSet& normal);
// 100..103 pressure in mmHg (int32), 104 temperature in °C, 105 relative humidity in %.
void store_calibration_climate(Eeprom& eeprom, std::int32_t pressure_mmhg, std::uint8_t temperature,
                               std::uint8_t humidity);
void store_serial(Eeprom& eeprom, const SerialBytes& serial);  // 70..77
// Upright orientation offsets at 60..62, each stored as offset + 128.
void store_motion_offsets(Eeprom& eeprom, int x, int y, int z);
// A flash text: length byte, then the characters.
void store_flash_text(std::span<std::uint8_t> flash, std::size_t address, std::string_view text);

// Radio base EEPROM: factory block at 0..79, normal block at 64..143 (written second, so it overlaps the
// factory block's last two doubles, as the base's memory is addressed), serial at 240..247.
void store_radio_base(Eeprom& base, const CalibrationSet& factory, const CalibrationSet& normal,
                      const SerialBytes& serial);

// Nine-byte device sectors: a calibration block at sector bytes 0..79; a text as length, 0, characters.
void store_sector_block(Sector& sector, const CalibrationSet& set);
void store_sector_text(Sector& sector, std::string_view text);

}  // namespace spiro::device::simulator
