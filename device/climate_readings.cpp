#include "device/climate_readings.h"

#include <cmath>

#include "core/ambient_pressure.h"

namespace spiro::device {

std::optional<std::int32_t> ambient_pressure(const ClimateReadings& climate) {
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

double humidity_percent(double mean_humidity_byte) {
    return ((mean_humidity_byte / 255 * 4.56) / 5 - 0.16) / 0.0062;
}

double pressure_kpa(std::uint8_t pressure_byte) {
    return (pressure_byte * 0.01953 * 0.886 / 5 + 0.095) * 111.11;
}

double altitude_feet(double pressure_mmhg) {
    return (1 - std::pow(pressure_mmhg * 1.333224 / 1013.25, 0.190284)) * 145366.45;
}

double sensor_temperature_celsius(std::uint8_t byte15, std::uint8_t byte16) {
    return (byte15 * 4 + (byte16 >> 6)) / 1024.0 * 5 * 100 * 0.89;
}

double charge_volts(std::int32_t charge_raw) {
    return charge_raw / 1024.0 * 4.54;
}

double charge_current_milliamps(double volts) {
    return (2994.43 - 1000 * volts) / 4.067;
}

}  // namespace spiro::device
