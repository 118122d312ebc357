#pragma once
// The device side of the running program: the two HID controllers (real or simulated), the device link
// over them, and the timers that keep it going:
// - arrivals and removals are looked for at start and every 500 ms (hidapi has no hot-plug);
// - simulated devices are moved on in real time every 5 ms and their reports handed over (by the
//   acquisition tick itself while it runs);
// - the acquisition tick runs on the threaded timer `JvTimer2` (5 ms, so every 10 ms or more) while a
//   spirometer is present;
// - the main window's 100 ms device timer shows the About window once while no spirometer is present,
//   the battery picture of a radio spirometer, and runs the connect negotiation (device_negotiation.h),
//   which also binds the climate side;
// - the LED timer `JvTimer1` (200 ms, while a spirometer is present) and the climate display timer `JvTimer3`
//   (100 ms, while a climate device or weather station is attached), threaded timers;
// - the climate device's and weather station's reports go to their decoder (climate_decoder.h);
// and shows the device state in the main window's status bar, whose service gestures it answers.
//
// Everything here runs on the user-interface thread. The shell creates it once the windows exist and
// stops it when closing is accepted, before anything it uses is destroyed.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>

#include "app/acquisition_hooks.h"
#include "app/device_windows.h"
#include "app/diagnostics_memo.h"
#include "app/hid_backend.h"
#include "app/link_buttons.h"
#include "app/negotiation_host.h"
#include "device/acquisition_tick.h"
#include "device/command_negotiation_device.h"
#include "device/device_commands.h"
#include "device/device_link.h"
#include "device/device_negotiation.h"
#include "device/hid_command_link.h"
#include "device/live_feedback.h"
#include "device/status_line_feedback.h"
#include "platform/messages.h"
#include "platform/qt_ui_dispatcher.h"
#include "platform/threaded_timer.h"
#include "platform/time_service.h"

namespace spiro::workstation {
struct Workstation;
}  // namespace spiro::workstation

namespace spiro::device {
class StatusBarView;
}

namespace spiro::app {

class DeviceWiring {
  public:
    static constexpr std::chrono::milliseconds kPollInterval{500};
    static constexpr std::chrono::milliseconds kSimulationInterval{5};
    static constexpr std::chrono::milliseconds kAcquisitionInterval{5};
    static constexpr std::chrono::milliseconds kLedInterval{200};
    static constexpr std::chrono::milliseconds kClimateDisplayInterval{100};

    // `simulator_setting`: the devices to simulate, or none for the real devices. `device_timer` is the main
    // window's 100 ms timer, `status_bar` its status-bar view, `live_feedback` what draws the live traces of
    // a running test and shows the status line (the prompts and progress are written into the device state
    // before it is called); they and `windows` must outlive this object.
    DeviceWiring(workstation::Workstation& ws, platform::Messages& messages, platform::TimeService& time,
                 const std::optional<std::string>& simulator_setting, QTimer& device_timer,
                 device::StatusBarView& status_bar, DeviceWindows& windows,
                 device::LiveFeedbackSink& live_feedback);
    ~DeviceWiring();
    DeviceWiring(const DeviceWiring&) = delete;
    DeviceWiring& operator=(const DeviceWiring&) = delete;

    // Looks for the devices attached now and starts the timers; once. The shell calls it after the main
    // window's first paint; until then the device timer's ticks do nothing.
    void start();
    bool started() const { return started_; }
    // Shows why the simulated devices could not be attached, if they could not; the program goes on without
    // them.
    void report_setup_error();
    // Closing accepted: the spirometer is unbound (its read thread ends), the Read button released, a
    // running test marked finished, and every timer of the device side stopped.
    void stop_for_exit();

    device::DeviceLink& link() { return link_; }
    device::DeviceCommands& commands() { return commands_; }
    // The spirometer memory over the commands (the factory window writes through it).
    device::CalibrationMemory& calibration_memory() { return negotiation_device_.memory(); }
    device::CommandLink& command_link() { return command_link_; }
    ProgramAcquisitionHooks& hooks() { return hooks_; }
    const DiagnosticsMemo& memo() const { return memo_; }
    DiagnosticsMemo& memo() { return memo_; }
    HidBackend& backend() { return backend_; }
    const platform::ThreadedTimer& acquisition_timer() const { return acquisition_timer_; }
    const platform::ThreadedTimer& led_timer() const { return led_timer_; }
    const platform::ThreadedTimer& climate_display_timer() const { return climate_display_timer_; }
    // The main window's Read and climate buttons (the flow monitor's Start presses them).
    device::ConnectButtons& buttons() { return buttons_; }
    bool timers_active() const;

    // The timer handlers, also callable directly.
    void device_timer_tick();
    void poll_changes();
    void run_simulation();
    void acquisition_tick();
    void led_tick();
    void climate_display_tick();

    // Shows the device state in the status bar.
    void show_status();
    // `show_graphic_rf_status`: the battery picture of the status bar, on every device timer tick.
    void show_battery();

  private:
    void connect_gestures();
    // Starts or stops the threaded timers by what is attached.
    void sync_timers();

    workstation::Workstation& ws_;
    platform::Messages& messages_;
    platform::TimeService& time_;
    device::StatusBarView& status_bar_;
    DeviceWindows& windows_;
    platform::QtUiDispatcher dispatcher_;  // outlives everything that posts to it
    HidBackend backend_;
    device::AcquisitionInputs inputs_;
    device::DeviceLink link_;
    DiagnosticsMemo memo_;
    device::HidCommandLink command_link_;  // writes to the bound spirometer, whichever it is
    device::DeviceCommands commands_;
    LinkButtons buttons_;
    device::CommandNegotiationDevice negotiation_device_;
    ProgramNegotiationHost negotiation_host_;
    device::NegotiationContext negotiation_;
    ProgramAcquisitionHooks hooks_;
    device::LiveFeedbackSink& live_feedback_;
    // The acquisition's sink: writes the status line and progress bar, then hands everything to the graphs.
    device::StatusLineFeedback status_line_;
    device::AcquisitionContext acquisition_;
    bool started_ = false;
    std::chrono::milliseconds simulation_origin_{0};
    QTimer poll_timer_;
    QTimer simulation_timer_;
    platform::ThreadedTimer acquisition_timer_;
    platform::ThreadedTimer led_timer_;
    platform::ThreadedTimer climate_display_timer_;
    // The context of every signal connection. Destroyed first, so no connection outlives this object.
    QObject connections_;
};

}  // namespace spiro::app
