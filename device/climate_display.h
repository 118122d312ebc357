#pragma once
// The two display timers of the device side. The LED timer (`JvTimer1`, 200 ms) alternates the LED byte that
// the report handler sends with the next status report between the charge code and 0x80, so the device's LED
// blinks with the battery state. The climate display timer (`JvTimer3`, 100 ms) shows the climate values:
// the status-bar read-out in blue while a climate device or weather station is attached, and, whatever the
// source of the reading, the weather gauges and the charge current while the temperature is plausible
// (0 < t < 110 °C).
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

// What one tick of the climate display changed; nothing is set while the program is closing.
struct ClimateDisplay {
    bool readout_written = false;       // climate_readout (blue) was written: a climate source is attached
    std::optional<GaugeValues> gauges;  // set only for a plausible temperature
};

// `TForm1.JvTimer3Timer`: with a climate device or weather station attached, writes climate.climate_readout
// (emptied for an implausible temperature); for a plausible temperature, from any source, writes
// climate.charge_current_text and returns the gauge values.
ClimateDisplay climate_display_tick(DeviceState& device, std::uint8_t app_closing);

// The charge label's text: the current with 2 decimals (4 significant digits) + " mA".
std::string charge_current_text(double charge_current_ma);

}  // namespace spiro::device
