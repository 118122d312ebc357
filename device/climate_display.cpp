#include "device/climate_display.h"

#include <cmath>

#include "core/number_text.h"

namespace spiro::device {
namespace {

double rounded(double value) {
    return std::trunc(value + 0.5);
}

}  // namespace

void led_timer_tick(StatusReadings& r, std::uint8_t app_closing) {
    if (app_closing == 1) return;
    r.led_phase = r.led_phase == 1 ? 0 : 1;
    r.led_pending = r.led_phase == 1 ? r.charge_code : kLedOff;
    r.led_send_request = 1;
}

std::string charge_current_text(double charge_current_ma) {
    return core::format_fixed(charge_current_ma, 4, 2) + " mA";
}

ClimateDisplay climate_display_tick(DeviceState& device, std::uint8_t app_closing) {
    ClimateDisplay shown;
    if (app_closing == 1) return shown;
    const DeviceLinkState& link = device.link;
    ClimateReadings& c = device.climate;
    const double t = device.readings.weather_temperature;
    const bool plausible = t > kLowestShownTemperature && t < kHighestShownTemperature;
    // The blue read-out is the climate device's or weather station's. With a spirometer alone its idle
    // decoder writes the read-out, in black, every tick.
    if (link.climate_device_present == 1 || link.weather_station_present == 1) {
        c.climate_readout = plausible ? climate_readout_text(c, t) : std::string();
        c.climate_readout_blue = 1;
        shown.readout_written = true;
    }
    // The gauges and the charge current depend on the reading alone: a radio spirometer without any
    // climate device reports its charge current too.
    if (!plausible) return shown;

    GaugeValues g;
    g.humidity = c.weather_humidity;
    g.pressure_mmhg = rounded(c.weather_pressure);
    g.pressure_hpa = rounded(c.weather_pressure_kpa10);
    g.altitude_m = rounded(c.weather_altitude_m);
    g.temperature = t;
    shown.gauges = g;
    c.charge_current_text = charge_current_text(c.charge_current_ma);
    return shown;
}

}  // namespace spiro::device
