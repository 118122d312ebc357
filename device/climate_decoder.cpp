/*
 * Decodes one climate-device or weather-station report into the shared running means. The humidity
 * byte goes into the humidity ring, and the ring's mean is turned into a truncated percentage. The
 * pressure byte becomes kPa, enters the pressure mean in mmHg and is also kept as rounded tenths.
 * The two infrared readings are assembled and converted, and only the second feeds the temperature
 * mean. A report shorter than kClimateReportLastByte bytes changes nothing.
 */
#include "device/climate_decoder.h"

#include <cmath>

namespace spiro::device {
namespace {

constexpr int kPressureByte = 17;
constexpr int kHumidityByte = 19;
constexpr double kMmHgPerKpa = 7.5;

// Report byte k is 1-based, so byte 17 is data[16]; the caller has already checked that k fits in
// data.
std::uint8_t report_byte(std::span<const std::uint8_t> data, int k) {
    return data[static_cast<std::size_t>(k - 1)];
}

std::int32_t infrared_raw(std::span<const std::uint8_t> data, int high_byte) {
    // For example, a high byte of 1 and a low byte of 10 give 1 × 255 + 10 = 265.
    return report_byte(data, high_byte) * 255 + report_byte(data, high_byte + 1);
}

}  // namespace

double climate_humidity_percent(double mean_humidity_byte) {
    return ((mean_humidity_byte / 256 * 5 * 0.88) / 5 - 0.16) / 0.0062;
}

bool decode_climate_report(ClimateReadings& c, StatusReadings& r, std::span<const std::uint8_t> data) {
    // This length check runs before any ring is touched, so a short report leaves every mean as it
    // was.
    if (data.size() < static_cast<std::size_t>(kClimateReportLastByte)) return false;

    const double humidity_mean = add_humidity_byte(c, report_byte(data, kHumidityByte));
    c.weather_humidity = static_cast<std::int32_t>(std::trunc(climate_humidity_percent(humidity_mean)));

    c.weather_pressure_kpa = pressure_kpa(report_byte(data, kPressureByte));
    // The pressure mean is kept in mmHg, so 100 kPa enters it as 750.
    add_pressure_mmhg(c, c.weather_pressure_kpa * kMmHgPerKpa);
    // The pressure in tenths of a kPa, rounded half up: 101.27 kPa gives 1012.7 + 0.5, which
    // truncates to 1013.
    c.weather_pressure_kpa10 = std::trunc(c.weather_pressure_kpa * 10 + 0.5);

    r.ir_temp1_raw = infrared_raw(data, kIrTemp1HighByte);
    r.ir_temp1 = ir_temperature(r.ir_temp1_raw);
    r.ir_temp2_raw = infrared_raw(data, kIrTemp2HighByte);
    r.ir_temp2 = ir_temperature(r.ir_temp2_raw);
    r.weather_temperature = add_temperature(c, r.ir_temp2);
    return true;
}

}  // namespace spiro::device
