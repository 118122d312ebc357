/*
 * Keeps the running means of humidity, pressure and temperature, plus the formulas that turn
 * device fields into units. Humidity uses a circular index that advances before each store.
 * Pressure and temperature shift their whole array left and put the newest value last. Each mean
 * divides the full ring sum by the count filled so far, which works because unfilled entries stay
 * 0 after a reset. reset_climate_means clears the rings, sums and counts but leaves the derived
 * values, such as the mean pressure, altitude and humidity percentage, in place.
 */
#include "device/climate_readings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/number_text.h"

#include "core/ambient_pressure.h"

namespace spiro::device {

std::optional<std::int32_t> ambient_pressure(const ClimateReadings& climate) {
    // Only the rounded mean pressure that core::pressure_in_range accepts is returned; any other
    // value gives nullopt.
    if (!core::pressure_in_range(climate.weather_pressure_mmhg)) return std::nullopt;
    return climate.weather_pressure_mmhg;
}

void reset_climate_means(ClimateReadings& climate) {
    climate.weather_humidity_ring.fill(0);
    climate.weather_humidity_pos = 0;
    climate.weather_humidity_filled = 0;
    climate.weather_pressure_ring.fill(0);
    climate.weather_pressure_filled = 0;
    climate.weather_pressure_sum = 0;
    climate.weather_temp_ring.fill(0);
    climate.weather_temp_filled = 0;
    climate.weather_temp_sum = 0;
}

namespace {

constexpr double kFeetPerMetre = 3.2808399;

template <std::size_t N>
void push_newest(std::array<double, N>& ring, double value) {
    // Rotating left by one drops the oldest entry from the front, and the newest value then
    // overwrites the last slot.
    std::rotate(ring.begin(), ring.begin() + 1, ring.end());
    ring.back() = value;
}

template <std::size_t N>
double ring_sum(const std::array<double, N>& ring) {
    return std::accumulate(ring.begin(), ring.end(), 0.0);
}

template <std::size_t N>
void count_filled(std::int32_t& filled) {
    // The count rises by one per reading and stays at N once the ring is full.
    filled = std::min<std::int32_t>(filled + 1, static_cast<std::int32_t>(N));
}

}  // namespace

double add_humidity_byte(ClimateReadings& c, std::uint8_t humidity_byte) {
    // The position advances before the store, so the first byte after a reset lands at index 1,
    // and index 99 wraps back to 0.
    c.weather_humidity_pos = c.weather_humidity_pos >= kHumidityRingSize - 1 ? 0 : c.weather_humidity_pos + 1;
    c.weather_humidity_ring[static_cast<std::size_t>(c.weather_humidity_pos)] = humidity_byte;
    count_filled<kHumidityRingSize>(c.weather_humidity_filled);
    // The filled count is at least 1 here. For example, bytes 100, 110 and 120 give a sum of 330
    // and a mean of 330 / 3 = 110.
    return ring_sum(c.weather_humidity_ring) / c.weather_humidity_filled;
}

void add_pressure_mmhg(ClimateReadings& c, double mmhg) {
    push_newest(c.weather_pressure_ring, mmhg);
    count_filled<kPressureRingSize>(c.weather_pressure_filled);
    c.weather_pressure_sum = ring_sum(c.weather_pressure_ring);
    c.weather_pressure = c.weather_pressure_sum / c.weather_pressure_filled;
    // The mean is rounded half up, so 750.6 mmHg becomes 751.
    c.weather_pressure_mmhg = static_cast<std::int32_t>(std::trunc(c.weather_pressure + 0.5));
    c.weather_altitude_ft = altitude_feet(c.weather_pressure);
    c.weather_altitude_m = c.weather_altitude_ft / kFeetPerMetre;
}

double add_temperature(ClimateReadings& c, double celsius, bool counts) {
    push_newest(c.weather_temp_ring, celsius);
    // With counts false, the value still enters the ring and the sum, but the divisor stays the
    // same.
    if (counts) count_filled<kTemperatureMeanSize>(c.weather_temp_filled);
    c.weather_temp_sum = ring_sum(c.weather_temp_ring);
    // While nothing has been counted, the division is skipped and 0 is returned.
    const double mean = c.weather_temp_filled > 0 ? c.weather_temp_sum / c.weather_temp_filled : 0;
    c.weather_temp_c = static_cast<std::int32_t>(std::trunc(mean + 0.5));
    return mean;
}

std::string climate_readout_text(const ClimateReadings& c, double weather_temperature) {
    return core::format_fixed(weather_temperature, 4, 1) + " C  " +
           std::to_string(static_cast<std::int64_t>(std::trunc(c.weather_pressure))) + " mmHg  " +
           std::to_string(c.weather_humidity) + " %H";
}

double humidity_percent(double mean_humidity_byte) {
    return ((mean_humidity_byte / 255 * 4.56) / 5 - 0.16) / 0.0062;
}

double pressure_kpa(std::uint8_t pressure_byte) {
    return (pressure_byte * 0.01953 * 0.886 / 5 + 0.095) * 111.11;
}

double altitude_feet(double pressure_mmhg) {
    // The mmHg value × 1.333224 gives hPa, which is compared with 1013.25 hPa; 760 mmHg therefore
    // gives about 0 ft.
    return (1 - std::pow(pressure_mmhg * 1.333224 / 1013.25, 0.190284)) * 145366.45;
}

double sensor_temperature_celsius(std::uint8_t byte15, std::uint8_t byte16) {
    // This is a ten-bit reading: byte15 gives the high eight bits and the top two bits of byte16
    // the low two. For example, 100 and 0xC0 give 403.
    return (byte15 * 4 + (byte16 >> 6)) / 1024.0 * 5 * 100 * 0.89;
}

double charge_volts(std::int32_t charge_raw) {
    return charge_raw / 1024.0 * 4.54;
}

double charge_current_milliamps(double volts) {
    return (2994.43 - 1000 * volts) / 4.067;
}

}  // namespace spiro::device
