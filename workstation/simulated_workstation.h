#pragma once
// The whole test workflow headless, in virtual time, with a simulated spirometer: the simulated bus, the
// device link and report ring, the acquisition tick, the device commands, the connect negotiation on the
// 100 ms device timer, and the workflow of the toolbar. The tests and `spirotool session` drive it as an
// operator would: attach a spirometer, select a patient, record strokes (Start, the blow, End), Accept.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/acquisition_tick.h"
#include "device/bus_time_service.h"
#include "device/command_negotiation_device.h"
#include "device/device_commands.h"
#include "device/device_link.h"
#include "device/device_negotiation.h"
#include "device/hid_command_link.h"
#include "device/simulator/simulated_spirometer.h"
#include "device/status_line_feedback.h"
#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_controller.h"
#include "platform/messages.h"
#include "workstation/stroke_automation.h"
#include "workstation/recording_workflow.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

class SimulatedWorkstation : private device::NoAcquisitionHooks,
                             private device::NegotiationHost,
                             private device::ConnectButtons,
                             private WorkflowDevice {
  public:
    // `messages` answers the questions; `data_folder` holds the calibration files (none: the built-in set);
    // `screen` receives the drawing calls (none: nothing is drawn); `start` is the virtual clock's date and
    // time at the start. References must outlive this object.
    SimulatedWorkstation(platform::Messages& messages, std::filesystem::path data_folder,
                         TestScreen* screen = nullptr,
                         platform::LocalDateTime start = {2024, 3, 5, 9, 30, 0, 0});
    ~SimulatedWorkstation() override;
    SimulatedWorkstation(const SimulatedWorkstation&) = delete;
    SimulatedWorkstation& operator=(const SimulatedWorkstation&) = delete;

    // Plugs in the spirometer a SPIROMETER_SIMULATOR name gives ("spiro100", "ver5", ...), resting at its
    // baseline until `record` plays a script, and lets `settle` pass (the negotiation needs about five
    // seconds). It keeps its memory in the data folder, as the program's simulated spirometers do: one
    // attached later on the same folder holds what the program wrote into this one. None for an unknown
    // name or one that is no spirometer.
    std::shared_ptr<device::simulator::SimulatedSpirometer> attach(std::string_view name,
                                                                   platform::Milliseconds settle);
    void attach(std::shared_ptr<device::simulator::SimulatedSpirometer> spirometer,
                platform::Milliseconds settle);
    // Lets virtual time pass in steps of the device timer until the attached spirometer has finished its
    // connect negotiation (a nine-byte device reads its calibration sector by sector and needs some nine
    // seconds), at most `limit`. True when it is ready to record.
    bool wait_until_ready(platform::Milliseconds limit);
    // What the patient window does when a patient is selected: testing mode, and the test buttons enabled.
    void select_patient();
    // Runs the stroke sequencer every 200 ms of virtual time from now on, inside waits as well, pressing the
    // workflow's End, Accept and Start and `save` for Save.
    void run_stroke_automation(std::function<void()> save);
    // Lets virtual time pass.
    void run(platform::Milliseconds duration) { time_.wait(duration); }

    // One manoeuvre as the operator records it: the spirometer plays `script` from Start on; Start is
    // pressed, and End once the script has played. Returns when Start has returned.
    void record(const device::simulator::SpirometerScript& script);
    // A stroke for `record`: two seconds at the baseline (for Start's baseline), a forced expiration
    // (`fvc` litres, peak flow `pef`) with its full inspiration, then a second at rest.
    device::simulator::SpirometerScript stroke(double fvc, double pef) const;

    workstation::Workstation& ws() { return *ws_; }
    TestWorkflow& workflow() { return workflow_; }
    device::BusTimeService& time() { return time_; }
    device::DeviceCommands& commands() { return commands_; }
    device::CommandLink& command_link() { return command_link_; }
    device::simulator::SimulatedSpirometer* spirometer() { return spirometer_.get(); }
    const std::vector<std::string>& memo() const { return memo_; }
    // Start-streaming commands sent (do_spiro).
    int start_commands() const { return start_commands_; }

  private:
    void tick();
    void press_end_when_played();
    void stroke_automation_when_due();

    // device::AcquisitionHooks
    void process_messages() override { time_.process_events(); }
    void reset_hid() override { link_.reset_hid(); }
    void idle_report(const device::RingSlot& slot) override;
    void nine_byte_reply(const device::RingSlot& slot) override;
    void analyse_at_sample_limit(std::int32_t test) override { workflow_.analyse_at_sample_limit(test); }
    void click_end_test() override { workflow_.end_test(); }

    // device::NegotiationHost
    void memo(std::string_view line) override { memo_.emplace_back(line); }
    void set_status_text(std::string_view text, bool blue) override;
    void set_progress(int percent) override;
    void set_button_enabled(device::ToolbarButton button, bool enabled) override;
    void refresh_hardware_page() override {}
    void show_sample_rate(std::string_view) override {}
    void show_calibration_coefficients() override {}
    void save_settings() override {}
    void show_about_once() override {}
    void clear_hardware_texts() override {}
    // Also the workflow's climate binding.
    void bind_climate() override { link_.bind_climate(); }
    std::chrono::year_month_day today() override;
    std::string locale_country_line() override { return {}; }

    // device::ConnectButtons
    void press_read_button() override { link_.bind_spirometer(); }
    void press_climate_button() override { link_.bind_climate(); }

    // WorkflowDevice
    void flush_input_queue() override { command_link_.flush_input_queue(); }
    void start_streaming() override;
    void bind_spirometer() override { link_.bind_spirometer(); }

    std::unique_ptr<workstation::Workstation> ws_;
    platform::hid::SimulatedHidBus bus_;
    platform::hid::SimulatedHidController spirometers_{bus_};
    platform::hid::SimulatedHidController climate_{bus_};
    device::AcquisitionInputs inputs_;
    device::DeviceLink link_;
    device::StatusLineFeedback feedback_;
    device::AcquisitionContext acquisition_;
    device::BusTimeService time_;
    device::HidCommandLink command_link_;
    device::NullCommsLog comms_;
    device::DeviceCommands commands_;
    device::CommandNegotiationDevice negotiation_device_;
    device::NegotiationContext negotiation_;
    NoScreen no_screen_;
    TestWorkflow workflow_;
    std::shared_ptr<device::simulator::SimulatedSpirometer> spirometer_;
    bool end_pending_ = false;
    std::optional<StrokeButtons> stroke_buttons_;
    platform::Milliseconds last_stroke_tick_{0};
    int start_commands_ = 0;
    std::vector<std::string> memo_;
};

}  // namespace spiro::workstation
