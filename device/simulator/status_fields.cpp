#include "device/simulator/status_fields.h"

#include <algorithm>
#include <cmath>

namespace spiro::device::simulator {
namespace {

int nearest(double value, int low, int high) {
    if (!std::isfinite(value)) return low;
    return static_cast<int>(std::clamp(std::lround(value), static_cast<long>(low), static_cast<long>(high)));
}

std::uint8_t nearest_byte(double value) {
    return static_cast<std::uint8_t>(nearest(value, 0, 255));
}

void put_pair(std::span<std::uint8_t> data, int first_report_byte, std::array<std::uint8_t, 2> pair) {
    data[static_cast<std::size_t>(first_report_byte - 1)] = pair[0];
    data[static_cast<std::size_t>(first_report_byte)] = pair[1];
}

}  // namespace

std::uint8_t battery_byte(double volts) {
    return nearest_byte(volts / (0.01985 * 1.274));
}

std::uint8_t pressure_byte(double mmhg) {
    const double kpa = mmhg / 7.5;
    return nearest_byte((kpa / 111.11 - 0.095) * 5 / (0.01953 * 0.886));
}

std::uint8_t spirometer_humidity_byte(double percent) {
    return nearest_byte((percent * 0.0062 + 0.16) * 5 / 4.56 * 255);
}

std::uint8_t climate_humidity_byte(double percent) {
    return nearest_byte((percent * 0.0062 + 0.16) * 5 / (5 * 0.88) * 256);
}

std::array<std::uint8_t, 2> ten_bit_pair(int value) {
    const int v = std::clamp(value, 0, 1023);
    return {static_cast<std::uint8_t>(v >> 2), static_cast<std::uint8_t>((v & 0x3) << 6)};
}

std::array<std::uint8_t, 2> ambient_temperature_pair(double celsius) {
    return ten_bit_pair(nearest(celsius * 1024 / (5 * 100 * 0.89), 0, 1023));
}

std::array<std::uint8_t, 2> charge_current_pair(double milliamps) {
    const double volts = (2994.43 - milliamps * 4.067) / 1000;
    return ten_bit_pair(nearest(volts / 4.54 * 1024, 0, 1023));
}

std::array<std::uint8_t, 2> infrared_pair(double celsius) {
    // The high byte counts 255, not 256: the low byte stays below 255.
    const int raw = nearest((celsius + 273.135507739938) / 0.019999557717824, 0, 255 * 255 + 254);
    return {static_cast<std::uint8_t>(raw / 255), static_cast<std::uint8_t>(raw % 255)};
}

std::array<std::uint8_t, 2> motion_pair(double value) {
    const int quarters = nearest(value * 4, 0, 1023);
    return {static_cast<std::uint8_t>(quarters >> 2), static_cast<std::uint8_t>((quarters & 0x3) << 6)};
}

std::array<std::uint8_t, 2> sensor_temperature_pair(double celsius) {
    const int value = nearest(celsius * 32, 0, 0x7F * 64 + 63);
    return {static_cast<std::uint8_t>(value >> 6), static_cast<std::uint8_t>((value & 0x3F) << 2)};
}

void put_status_fields(const Environment& environment, std::span<std::uint8_t> data) {
    put_pair(data, 15, ambient_temperature_pair(environment.temperature_c));
    data[17 - 1] = pressure_byte(environment.pressure_mmhg);
    data[19 - 1] = spirometer_humidity_byte(environment.humidity_percent);
    put_pair(data, 25, charge_current_pair(environment.charge_current_ma));
    data[29 - 1] = battery_byte(environment.battery_volts);
    data[31 - 1] = environment.link;
    put_pair(data, 33, motion_pair(environment.motion[0]));
    put_pair(data, 35, motion_pair(environment.motion[1]));
    put_pair(data, 37, motion_pair(environment.motion[2]));
    // A motion device's reports carry X and Y once more, as whole bytes, in bytes 36 and 38 (the low bytes
    // of the Y and Z pairs): the motion channels of a recorded test take X and Y from there. The top two
    // bits of these bytes are then also the quarter bits of Y and Z.
    data[36 - 1] = nearest_byte(environment.motion[0]);
    data[38 - 1] = nearest_byte(environment.motion[1]);
    put_pair(data, 40, infrared_pair(environment.ir_temperature2_c));
    put_pair(data, 42, infrared_pair(environment.ir_temperature1_c));
}

}  // namespace spiro::device::simulator
