#pragma once
// The ambient climate measured by the spirometer, decoded from its status reports between tests: relative
// humidity, barometric pressure (with the altitude it gives) and temperature, each a running mean over the
// reports received so far (at most the last 100, 100 and 50), and the charge current.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace spiro::device {

inline constexpr int kHumidityRingSize = 100;
inline constexpr int kPressureRingSize = 100;
inline constexpr int kTemperatureMeanSize = 50;

struct ClimateReadings {
    std::uint8_t climate_valid = 0;  // 1 when the last idle report was a status report

    std::array<double, kHumidityRingSize> weather_humidity_ring{};
    std::int32_t weather_humidity_pos = 0;     // advanced before each store, wraps above 99 to 0
    std::int32_t weather_humidity_filled = 0;  // entries stored so far (at most 100)
    std::int32_t weather_humidity = 0;         // %

    double weather_pressure_kpa = 0;                                // kPa, of the last report
    std::array<double, kPressureRingSize> weather_pressure_ring{};  // mmHg, newest last
    std::int32_t weather_pressure_filled = 0;
    double weather_pressure_sum = 0;
    double weather_pressure = 0;  // mmHg, the mean
    std::int32_t weather_pressure_mmhg = 0;
    double weather_pressure_kpa10 = 0;  // hPa, rounded
    double weather_altitude_ft = 0;
    double weather_altitude_m = 0;

    std::array<double, kTemperatureMeanSize> weather_temp_ring{};  // °C, newest last
    std::int32_t weather_temp_filled = 0;
    double weather_temp_sum = 0;
    std::int32_t weather_temp_c = 0;  // the mean temperature rounded

    std::int32_t charge_raw = 0;   // 10-bit charge reading
    double charge_voltage = 0;     // V
    double charge_current_ma = 0;  // mA

    // The main window's climate read-out (StaticText1): written in black by the spirometer's status
    // reports once per tick, in blue by the climate display timer while a climate device or weather station
    // is attached.
    std::string climate_readout;
    std::uint8_t climate_readout_blue = 0;
    // The charge current as the settings window's label shows it ("-139.1 mA"), kept by the climate display
    // timer while the temperature is plausible.
    std::string charge_current_text;
};

// The pressure the ambient values may take from the readings (`weather_pressure_mmhg`): only one inside
// the range the BTPS factor accepts (core/ambient_pressure.h), so that a garbled or absent reading (a
// pressure byte of 0 gives 79 mmHg, no report at all 0) never reaches the factor.
std::optional<std::int32_t> ambient_pressure(const ClimateReadings& climate);

// A new climate source: the running means start again from the next status report.
void reset_climate_means(ClimateReadings& climate);

// The running means, shared by the spirometer's status reports and the climate devices' reports. Each
// stores one reading and returns (or keeps) the mean over the entries filled so far, which is the mean of
// the whole ring once it is full.
// The humidity byte goes to the next ring position; returns the mean byte.
double add_humidity_byte(ClimateReadings& climate, std::uint8_t humidity_byte);
// One pressure in mmHg, newest last: updates the sum, the mean `weather_pressure`, its rounded mmHg and the
// altitude in feet and metres.
void add_pressure_mmhg(ClimateReadings& climate, double mmhg);
// One temperature in °C, newest last; `counts` false keeps the filled count (a reading that was not
// taken). Returns the mean, 0 while nothing was filled.
double add_temperature(ClimateReadings& climate, double celsius, bool counts = true);

// The climate read-out: the temperature with 1 decimal (4 significant digits) + " C  " + the mean pressure
// truncated + " mmHg  " + the humidity + " %H".
std::string climate_readout_text(const ClimateReadings& climate, double weather_temperature);

// Formulas of one status report's fields.
double humidity_percent(double mean_humidity_byte);  // before truncation
double pressure_kpa(std::uint8_t pressure_byte);
double altitude_feet(double pressure_mmhg);
double sensor_temperature_celsius(std::uint8_t byte15, std::uint8_t byte16);
double charge_volts(std::int32_t charge_raw);
double charge_current_milliamps(double charge_volts);

}  // namespace spiro::device
