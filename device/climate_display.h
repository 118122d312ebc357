#pragma once
// The two display timers of the device side. The LED timer (`JvTimer1`, 200 ms) alternates the LED byte that
// the report handler sends with the next status report between the charge code and 0x80, so the device's LED
// blinks with the battery state. The climate display timer (`JvTimer3`, 100 ms) shows the climate values
// while a climate device or weather station is attached: the status-bar read-out in blue, the weather
// gauges and the charge current, the last two only while the temperature is plausible (0 < t < 110 °C).
#include <cstdint>
#include <optional>
#include <string>

#include "device/device_state.h"

namespace spiro::device {

inline constexpr double kLowestShownTemperature = 0;     // exclusive
inline constexpr double kHighestShownTemperature = 110;  // exclusive
inline constexpr std::uint8_t kLedOff = 0x80;

// `TForm1.JvTimer1Timer`; does nothing while the program is closing.
void led_timer_tick(StatusReadings& readings, std::uint8_t app_closing);

// What the weather gauges show.
struct GaugeValues {
    double humidity = 0;       // ILAngularGauge1, %
    double pressure_mmhg = 0;  // ILAngularGauge2, the mean rounded
    double pressure_hpa = 0;   // ILAngularGauge3, rounded
    double altitude_m = 0;     // ILLinearGauge1, rounded
    double temperature = 0;    // ILThermometer1 and ILSegmentGauge1, °C
};

// What one tick of the climate display changed; nothing is set while no climate device or weather station
// is attached, or while the program is closing.
struct ClimateDisplay {
    bool readout_written = false;       // climate_readout (blue) was written
    std::optional<GaugeValues> gauges;  // set only for a plausible temperature
};

// `TForm1.JvTimer3Timer`: writes climate.climate_readout (emptied for an implausible temperature) and, for a
// plausible one, climate.charge_current_text; returns the gauge values for a plausible temperature.
ClimateDisplay climate_display_tick(DeviceState& device, std::uint8_t app_closing);

// The charge label's text: the current with 2 decimals (4 significant digits) + " mA".
std::string charge_current_text(double charge_current_ma);

}  // namespace spiro::device
