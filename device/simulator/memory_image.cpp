/*
 * Lays calibration coefficients, the calibration climate, the serial number, motion offsets and
 * texts into byte arrays in the devices' memory layouts. put_double turns coefficients into bytes
 * and packs them into ten- or sixteen-double blocks. The store functions copy these blocks to
 * fixed addresses with put_bytes. put_bytes, put_double and the text writers stop at the end of
 * their target. Each function writes only its own bytes, so the caller sets the rest, such as
 * erased bytes, beforehand.
 */
#include "device/simulator/memory_image.h"

#include <algorithm>
#include <bit>

#include "device/simulator/sensor_calibration.h"

namespace spiro::device::simulator {
namespace {

// Copies as many bytes as fit from address on; an address at or past the end writes nothing.
void put_bytes(std::span<std::uint8_t> memory, std::size_t address, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size() && address + i < memory.size(); ++i)
        memory[address + i] = bytes[i];
}

}  // namespace

CalibrationSet default_calibration_set() {
    const SensorCalibration defaults = default_sensor_calibration();
    CalibrationSet set;
    // Only c1..c5 come from the defaults; c6..c8 stay zero from the set's initializer.
    std::copy(defaults.expiratory.begin(), defaults.expiratory.end(), set.expiratory.begin());
    std::copy(defaults.inspiratory.begin(), defaults.inspiratory.end(), set.inspiratory.begin());
    return set;
}

void put_double(std::span<std::uint8_t> at, double value) {
    // Stores the double's IEEE bits least significant byte first, whatever the host's byte order:
    // 1.0 has the bits 0x3FF0000000000000 and is stored as 00 00 00 00 00 00 F0 3F.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < 8 && i < at.size(); ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::array<std::uint8_t, 80> ten_coefficient_block(const CalibrationSet& set) {
    // c6..c8 have no place in this block.
    const std::array<double, 10> order = {
        set.expiratory[0],  set.expiratory[1], set.expiratory[2], set.inspiratory[0], set.inspiratory[1],
        set.inspiratory[2], set.expiratory[3], set.expiratory[4], set.inspiratory[3], set.inspiratory[4]};
    std::array<std::uint8_t, 80> block{};
    for (std::size_t k = 0; k < order.size(); ++k) put_double(std::span(block).subspan(8 * k, 8), order[k]);
    return block;
}

std::array<std::uint8_t, 128> sixteen_coefficient_block(const CalibrationSet& set) {
    std::array<std::uint8_t, 128> block{};
    // All eight coefficients: the expiratory ones fill bytes 0..63, the inspiratory ones 64..127.
    for (std::size_t k = 0; k < 8; ++k) {
        put_double(std::span(block).subspan(8 * k, 8), set.expiratory[k]);
        put_double(std::span(block).subspan(64 + 8 * k, 8), set.inspiratory[k]);
    }
    return block;
}

void store_layout_a(Eeprom& eeprom, const CalibrationSet& factory, const CalibrationSet& normal) {
    const auto factory_block = ten_coefficient_block(factory);
    // The first eight doubles (e1 e2 e3 i1 i2 i3 e4 e5) go to 110, the last two (i4, i5) to 35.
    put_bytes(eeprom, 110, std::span(factory_block).first(64));
    put_bytes(eeprom, 35, std::span(factory_block).subspan(64, 16));
    put_bytes(eeprom, 174, ten_coefficient_block(normal));
}

void store_layout_b(Eeprom& eeprom, const CalibrationSet& factory, const CalibrationSet& normal) {
    // Together the two blocks fill all 256 bytes.
    put_bytes(eeprom, 0, sixteen_coefficient_block(normal));
    put_bytes(eeprom, 128, sixteen_coefficient_block(factory));
}

void store_calibration_climate(Eeprom& eeprom, std::int32_t pressure_mmhg, std::uint8_t temperature,
                               std::uint8_t humidity) {
    // The int32's two's-complement bits, least significant byte first: 760 mmHg is 0x2F8 and is
    // stored at 100..103 as F8 02 00 00.
    const auto pressure = static_cast<std::uint32_t>(pressure_mmhg);
    for (std::size_t i = 0; i < 4; ++i) eeprom[100 + i] = static_cast<std::uint8_t>(pressure >> (8 * i));
    eeprom[104] = temperature;
    eeprom[105] = humidity;
}

void store_serial(Eeprom& eeprom, const SerialBytes& serial) {
    put_bytes(eeprom, 70, serial);
}

void store_motion_offsets(Eeprom& eeprom, int x, int y, int z) {
    // Offsets -128..127 map to 0..255, so -3 is stored as 125; values outside that range wrap
    // modulo 256.
    eeprom[60] = static_cast<std::uint8_t>(x + 128);
    eeprom[61] = static_cast<std::uint8_t>(y + 128);
    eeprom[62] = static_cast<std::uint8_t>(z + 128);
}

void store_flash_text(std::span<std::uint8_t> flash, std::size_t address, std::string_view text) {
    if (address >= flash.size()) return;
    // The length byte holds the text's size in eight bits, so a text of 256 or more characters
    // wraps it.
    flash[address] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size() && address + 1 + i < flash.size(); ++i) {
        flash[address + 1 + i] = static_cast<std::uint8_t>(text[i]);
    }
}

void store_radio_base(Eeprom& base, const CalibrationSet& factory, const CalibrationSet& normal,
                      const SerialBytes& serial) {
    put_bytes(base, 0, ten_coefficient_block(factory));
    // The normal block must be written after the factory block, or the factory's i4 and i5 would
    // be left at 64..79.
    put_bytes(base, 64, ten_coefficient_block(normal));
    put_bytes(base, 240, serial);
}

void store_sector_block(Sector& sector, const CalibrationSet& set) {
    put_bytes(sector, 0, ten_coefficient_block(set));
}

void store_sector_text(Sector& sector, std::string_view text) {
    // The length is capped at 254 so the length byte, the zero byte and the characters fit in 256
    // bytes. Longer text is cut, and bytes after the text keep their old values.
    const std::size_t length = std::min<std::size_t>(text.size(), sector.size() - 2);
    sector[0] = static_cast<std::uint8_t>(length);
    sector[1] = 0;
    for (std::size_t i = 0; i < length; ++i) sector[2 + i] = static_cast<std::uint8_t>(text[i]);
}

}  // namespace spiro::device::simulator
