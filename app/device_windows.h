#pragma once
// What the device side asks of the program's windows. Every call is pure: the shell must give each one, so
// none can be left doing nothing without the build failing.
#include <optional>
#include <string>

#include "device/climate_display.h"
#include "device/report_ring.h"
#include "device/service_gestures.h"

namespace spiro::app {

class DeviceWindows {
  public:
    virtual ~DeviceWindows() = default;
    // The window a status-bar service gesture asks for.
    virtual void show_service_window(device::ServiceWindow window) = 0;
    // Shows the About window, which closes itself after 15 seconds unless it has something to tell.
    virtual void show_about() = 0;
    // Writes the settings file; returns the error text when that failed.
    virtual std::optional<std::string> save_settings() = 0;
    // The climate display timer's gauge values; shown only while the weather gauges window is visible.
    virtual void show_weather_gauges(const device::GaugeValues&) = 0;
    // The acquisition tick's flow-monitor path, for every report while the monitor runs.
    virtual void flow_monitor_report(const device::RingSlot&) = 0;
    // The settings window's hidden coefficient group and Memo2, filled from the device sets.
    virtual void show_calibration_coefficients() = 0;
    // The settings window's hardware page shows the attached spirometer's identity.
    virtual void refresh_hardware_page() = 0;
    // The settings window's hardware page is emptied (no spirometer attached).
    virtual void clear_hardware_texts() = 0;
};

}  // namespace spiro::app
