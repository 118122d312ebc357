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
    const DeviceLinkState& link = device.link;
    if (app_closing == 1) return shown;
    if (link.climate_device_present != 1 && link.weather_station_present != 1) return shown;

    ClimateReadings& c = device.climate;
    const double t = device.readings.weather_temperature;
    const bool plausible = t > kLowestShownTemperature && t < kHighestShownTemperature;
    c.climate_readout = plausible ? climate_readout_text(c, t) : std::string();
    c.climate_readout_blue = 1;
    shown.readout_written = true;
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
