#include "device/device_timer.h"

#include <limits>

namespace spiro::device {

namespace {

// The main window's Read and climate buttons, pressed down by the connect step.
class LinkButtons : public ConnectButtons {
  public:
    explicit LinkButtons(DeviceLink& link) : link_(link) {}
    void press_read_button() override { link_.bind_spirometer(); }
    void press_climate_button() override { link_.bind_climate(); }

  private:
    DeviceLink& link_;
};

// The climate device and the weather station are bound by the timer once each; a removal clears the flag,
// so the next arrival is bound again.
void bind_climate_devices_once(DeviceLinkState& link, DeviceLink& device_link) {
    if (link.climate_device_present == 1 && link.weather_auto_shown == 0) {
        device_link.bind_climate();
        link.weather_auto_shown = 1;
    }
    if (link.weather_station_present == 1 && link.weather_auto_shown2 == 0) {
        device_link.bind_climate();
        link.weather_auto_shown2 = 1;
    }
}

// A spirometer without device memory is never negotiated, so it stays unbound until a test binds it. A full
// removal clears negotiation_started, so unplugging and plugging in again connects once more.
void connect_new_spirometer(DeviceLinkState& link, DeviceLink& device_link, DeviceCommands& commands) {
    if (link.device_present != 1 || link.negotiation_started != 0 || link.no_device_mode != 0) return;
    link.negotiation_started = 1;
    if (link.hardware_version == 4) {
        device_link.bind_spirometer();
    } else if (link.hardware_version < 4) {
        LinkButtons buttons(device_link);
        commands.query_spiro(link.hardware_version, buttons);
    }
}

}  // namespace

void device_timer_tick(core::Workstation& ws, DeviceLink& device_link, DeviceCommands& commands) {
    if (ws.core.app_closing == 1) return;
    DeviceLinkState& link = ws.device.link;
    if (link.device_timer_ticks < std::numeric_limits<std::int32_t>::max()) link.device_timer_ticks += 1;
    if (link.device_timer_ticks == 1 || ws.core.gates.settings_form_ready != 1) return;
    bind_climate_devices_once(link, device_link);
    connect_new_spirometer(link, device_link, commands);
}

}  // namespace spiro::device
