#pragma once
// The readings a simulated device reports besides its flow samples, and how each goes on the wire. Each
// encoding is the inverse of the reading the devices' report layout defines, rounded to the nearest raw
// value, so that the program's decoding gives the reading back to the resolution of the field.
#include <array>
#include <cstdint>
#include <span>

namespace spiro::device::simulator {

struct Environment {
    double temperature_c = 22.0;  // ambient temperature of the spirometer's own sensor
    double pressure_mmhg = 760.0;
    double humidity_percent = 40.0;
    double ir_temperature1_c = 22.0;  // infrared sensor 1
    double ir_temperature2_c = 22.0;  // infrared sensor 2 (the climate devices' temperature)
    double battery_volts = 3.9;
    double charge_current_ma = 0.0;
    // X, Y, Z in byte units: 127 is no acceleration, and gravity (1 g = 64) lies along −Y, the orientation in
    // which the tilts read 0 forward-back and 0 left-right with the device's stored up offsets 0: an upright
    // patient at rest.
    std::array<double, 3> motion{127.0, 63.0, 127.0};
    std::uint8_t link = 0x00;                           // 0xB1: reached through the radio base
    double sensor_temperature_c = 30.0;                 // answer to the temperature request
};

// Status-report fields of the sixty-five-byte spirometers, by report byte (report id = byte 0).
std::uint8_t battery_byte(double volts);  // byte 29: volts / (0.01985 × 1.274)
std::uint8_t pressure_byte(double mmhg);  // byte 17: kPa = (b × 0.01953 × 0.886 / 5 + 0.095) × 111.11
std::uint8_t spirometer_humidity_byte(double percent);  // byte 19: % = ((b / 255 × 4.56) / 5 − 0.16) / 0.0062
std::array<std::uint8_t, 2> ten_bit_pair(int value);  // b × 4 + (next >> 6)
std::array<std::uint8_t, 2> ambient_temperature_pair(
    double celsius);  // bytes 15, 16: v / 1024 × 5 × 100 × 0.89
std::array<std::uint8_t, 2> charge_current_pair(
    double milliamps);  // bytes 25, 26: (2994.43 − 1000 v) / 4.067, v = raw / 1024 × 4.54
std::array<std::uint8_t, 2> infrared_pair(
    double celsius);  // raw = hi × 255 + lo; °C = raw × 0.019999557717824 − 273.135507739938
// (b × 4 + (next AND 0xC0) / 64) / 4; in a status report bytes 36 and 38 also hold X and Y whole.
std::array<std::uint8_t, 2> motion_pair(double value);
// The answer to a temperature request: °C = ((hi AND 0x7F) × 64 + lo div 4) / 32.
std::array<std::uint8_t, 2> sensor_temperature_pair(double celsius);

// The climate device and the weather station use another humidity scale: % = ((b / 256 × 5 × 0.88) / 5 −
// 0.16) / 0.0062.
std::uint8_t climate_humidity_byte(double percent);

// Writes the status fields of `environment` into a report's data bytes (report byte k at data[k − 1]).
void put_status_fields(const Environment& environment, std::span<std::uint8_t> data);

}  // namespace spiro::device::simulator
