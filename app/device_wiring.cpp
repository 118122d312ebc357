#include "app/device_wiring.h"

#include <QtGlobal>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/battery_picture.h"
#include "device/climate_decoder.h"
#include "device/climate_display.h"
#include "device/device_state.h"
#include "testing/testing_state.h"
#include "ui/device/status_bar_view.h"
#include "workstation/workstation.h"
#include "workstation/workstation_acquisition.h"
#include "workstation/workstation_commands.h"
#include "workstation/workstation_identification.h"
#include "workstation/workstation_negotiation.h"

namespace spiro::app {

DeviceWiring::DeviceWiring(workstation::Workstation& ws, platform::Messages& messages,
                           platform::TimeService& time, const std::optional<std::string>& simulator_setting,
                           QTimer& device_timer, device::StatusBarView& status_bar, DeviceWindows& windows,
                           device::LiveFeedbackSink& live_feedback)
    : ws_(ws),
      messages_(messages),
      time_(time),
      status_bar_(status_bar),
      windows_(windows),
      // Without a data folder (a wiring made before start-up found one) a spirometer keeps nothing.
      backend_(dispatcher_, simulator_setting,
               ws.core->data_folder.empty() ? std::nullopt : std::optional(ws.core->data_folder)),
      link_(ws.session, workstation::identification_targets(ws), backend_.spirometers(), backend_.climate(),
            inputs_),
      command_link_([this] { return link_.spiro_device(); }),
      commands_(workstation::command_context(ws, command_link_, time, memo_)),
      buttons_(link_),
      negotiation_device_(commands_, buttons_, ws.device->link.hardware_version),
      negotiation_host_(ws, messages, time, link_, memo_, windows),
      negotiation_(workstation::negotiation_context(ws, negotiation_device_, negotiation_host_)),
      hooks_(time, link_, ws.device, windows),
      live_feedback_(live_feedback),
      status_line_(ws.device->link.status_bar, ws.texts),
      acquisition_(workstation::acquisition_context(ws, inputs_, hooks_, status_line_)),
      acquisition_timer_(dispatcher_, "JvTimer2", kAcquisitionInterval, [this] { acquisition_tick(); }),
      led_timer_(dispatcher_, "JvTimer1", kLedInterval, [this] { led_tick(); }),
      climate_display_timer_(dispatcher_, "JvTimer3", kClimateDisplayInterval,
                             [this] { climate_display_tick(); }) {
    poll_timer_.setInterval(static_cast<int>(kPollInterval.count()));
    simulation_timer_.setInterval(static_cast<int>(kSimulationInterval.count()));
    simulation_timer_.setTimerType(Qt::PreciseTimer);
    status_line_.set_graphs(&live_feedback_);
    QObject::connect(&poll_timer_, &QTimer::timeout, &connections_, [this] { poll_changes(); });
    QObject::connect(&simulation_timer_, &QTimer::timeout, &connections_, [this] { run_simulation(); });
    QObject::connect(&device_timer, &QTimer::timeout, &connections_, [this] { device_timer_tick(); });
    // A failing tick ends the acquisition timer for the rest of the run. No window says why, so the reason
    // goes to the program's log.
    const auto report_failure = [](const std::string& timer, const std::string& what) {
        qWarning("%s stopped: %s", timer.c_str(), what.c_str());
    };
    acquisition_timer_.set_error_report(report_failure);
    led_timer_.set_error_report(report_failure);
    climate_display_timer_.set_error_report(report_failure);
    // Both climate sources are decoded alike; nothing is decoded once closing was accepted.
    const auto decode = [this](std::uint8_t /*report_id*/, std::span<const std::uint8_t> data) {
        if (inputs_.app_closing == 1) return;
        device::decode_climate_report(ws_.device->climate, ws_.device->readings, data);
    };
    link_.set_climate_decoders(decode, decode);
    connect_gestures();
}

DeviceWiring::~DeviceWiring() {
    acquisition_timer_.stop();
    led_timer_.stop();
    climate_display_timer_.stop();
    poll_timer_.stop();
    simulation_timer_.stop();
}

void DeviceWiring::start() {
    if (started_) return;
    started_ = true;
    poll_changes();
    if (backend_.simulated_bus() != nullptr) {
        simulation_origin_ = time_.elapsed();
        simulation_timer_.start();
    }
    poll_timer_.start();
    sync_timers();
}

// The threaded timers run only while they have work: the acquisition tick and the LED timer while a
// spirometer is present (the tick returns at once without one, and the LED byte goes out only with its
// status reports), the climate display while a spirometer, a climate device or a weather station is
// attached (a spirometer's readings give the charge current and the gauges; without any of them it shows
// nothing). Presence changes only in the poll, the device timer's negotiation and the tick itself,
// which all call this afterwards, so a spirometer's first tick comes at most one device-timer tick late; the
// ring keeps its reports meanwhile.
void DeviceWiring::sync_timers() {
    if (inputs_.app_closing == 1 || ws_.core->app_closing == 1) return;  // stop_for_exit stops them
    const device::DeviceLinkState& link = ws_.device->link;
    const bool spirometer = link.device_present == 1;
    acquisition_timer_.set_enabled(spirometer);
    led_timer_.set_enabled(spirometer);
    climate_display_timer_.set_enabled(spirometer || link.climate_device_present == 1 ||
                                       link.weather_station_present == 1);
    // While the acquisition tick runs, it moves the simulated devices on itself, just before it walks the
    // ring, so the user-interface thread wakes once for both.
    if (backend_.simulated_bus() != nullptr) {
        if (acquisition_timer_.enabled()) {
            simulation_timer_.stop();
        } else if (!simulation_timer_.isActive()) {
            simulation_timer_.start();
        }
    }
}

void DeviceWiring::stop_for_exit() {
    inputs_.app_closing = 1;
    if (ws_.device->link.device_present == 1) link_.unbind_spirometer();
    workstation::stop_acquisition_for_exit(ws_);
    acquisition_timer_.stop();
    led_timer_.stop();
    climate_display_timer_.stop();
    poll_timer_.stop();
    simulation_timer_.stop();
}

void DeviceWiring::report_setup_error() {
    if (!backend_.error().empty()) messages_.error(backend_.error());
}

bool DeviceWiring::timers_active() const {
    return poll_timer_.isActive() || simulation_timer_.isActive() || acquisition_timer_.enabled() ||
           led_timer_.enabled() || climate_display_timer_.enabled();
}

void DeviceWiring::device_timer_tick() {
    // Nothing is attached before start(): the About window is not shown for a spirometer not yet looked for.
    if (ws_.core->app_closing == 1 || !started_) return;
    if (ws_.device->link.device_present != 1) negotiation_host_.show_about_when_not_shown();
    show_battery();
    device::negotiation_timer_tick(negotiation_);
    show_status();
    sync_timers();
}

// The battery picture from the newest report in the ring; none while no spirometer is attached, so a
// spirometer that went away leaves no picture behind.
void DeviceWiring::show_battery() {
    status_bar_.show_battery(ws_.device->link.device_present == 1 ? device::battery_picture(ws_.device)
                                                                  : std::nullopt);
}

void DeviceWiring::poll_changes() {
    backend_.poll_changes();
    show_status();
    sync_timers();
}

void DeviceWiring::run_simulation() {
    // The simulated spirometers blow syringe strokes while a calibration runs; otherwise the person at them
    // performs a test's manoeuvre while it is recorded.
    const testing::TestingState& t = ws_.testing;
    const bool recording = t.test_running == 1 && t.acquiring == 1 && t.test_finished == 0;
    backend_.follow_program(core::is_calibration_run(ws_.core->store.work_mode),
                            recording ? std::optional(ws_.core->store.test_type) : std::nullopt);
    backend_.run_simulation_to(time_.elapsed() - simulation_origin_);
}

void DeviceWiring::acquisition_tick() {
    hooks_.tick_began();
    if (backend_.simulated_bus() != nullptr && !simulation_timer_.isActive() && inputs_.app_closing == 0)
        run_simulation();
    inputs_.app_closing = ws_.core->app_closing;
    workstation::update_acquisition_inputs(ws_, inputs_);
    device::acquisition_tick(acquisition_);
    // What the tick drew is shown from this wakeup when a display frame is due.
    status_line_.tick_ended();
    sync_timers();
}

void DeviceWiring::led_tick() {
    device::led_timer_tick(ws_.device->readings, ws_.core->app_closing);
}

void DeviceWiring::climate_display_tick() {
    const device::ClimateDisplay shown = device::climate_display_tick(ws_.device, ws_.core->app_closing);
    if (shown.readout_written) status_bar_.show_climate_readout(ws_.device->climate.climate_readout, true);
    if (shown.gauges) windows_.show_weather_gauges(*shown.gauges);
}

void DeviceWiring::show_status() {
    status_bar_.show_state(ws_.device->link);
    const device::ClimateReadings& climate = ws_.device->climate;
    status_bar_.show_climate_readout(climate.climate_readout, climate.climate_readout_blue == 1);
}

void DeviceWiring::connect_gestures() {
    auto show = [this](device::ServiceWindow window) {
        if (window != device::ServiceWindow::none) windows_.show_service_window(window);
        show_status();
    };
    QObject::connect(&status_bar_, &device::StatusBarView::status_text2_clicked, &connections_,
                     [this, show] { show(link_.status_text2_click()); });
    QObject::connect(&status_bar_, &device::StatusBarView::lamp_text_clicked, &connections_,
                     [this, show] { show(device::label1_click(ws_.device->link)); });
    QObject::connect(&status_bar_, &device::StatusBarView::lamp_pressed, &connections_, [this, show] {
        device::shape1_mouse_down(ws_.device->link);
        show(device::ServiceWindow::none);
    });
    QObject::connect(&status_bar_, &device::StatusBarView::climate_text_clicked, &connections_,
                     [show] { show(device::static_text1_click()); });
}

}  // namespace spiro::app
