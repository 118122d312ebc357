/*
 * Runs a whole Workstation against simulated spirometers attached to a simulated bus, with time
 * advanced by a simulated clock (time_). The constructor wires the device link, acquisition,
 * command, negotiation and workflow layers. It then hooks the clock: the clock's tick runs
 * acquisition, its device timer runs negotiation, and its event source presses End and runs the
 * stroke automation. A caller attaches a spirometer, waits until it is ready and selects a
 * patient. It then records scripts built by stroke, and record starts a test that
 * press_end_when_played ends.
 */
#include "workstation/simulated_workstation.h"

#include <algorithm>

#include "core/core_state.h"
#include "device/device_state.h"
#include "device/simulator/simulator_setup.h"
#include "device/slot_decoders.h"
#include "testing/testing_state.h"
#include "testing/toolbar_texts.h"
#include "workstation/workstation.h"
#include "workstation/workstation_acquisition.h"
#include "workstation/workstation_commands.h"
#include "workstation/workstation_identification.h"
#include "workstation/workstation_negotiation.h"

namespace spiro::workstation {

// Each initializer uses members initialized before it, starting with ws_, so the members'
// declaration order must keep this sequence.
SimulatedWorkstation::SimulatedWorkstation(platform::Messages& messages, std::filesystem::path data_folder,
                                           TestScreen* screen, platform::LocalDateTime start)
    : ws_(std::make_unique<workstation::Workstation>()),
      link_(ws_->session, identification_targets(*ws_), spirometers_, climate_, inputs_),
      feedback_(ws_->device->link.status_bar, ws_->texts),
      acquisition_(acquisition_context(*ws_, inputs_, *this, feedback_)),
      time_(
          bus_, [this] { tick(); }, start),
      command_link_([this] { return link_.spiro_device(); }),
      commands_(command_context(*ws_, command_link_, time_, comms_)),
      negotiation_device_(commands_, *this, ws_->device->link.hardware_version),
      negotiation_(negotiation_context(*ws_, negotiation_device_, *this)),
      workflow_(*ws_, messages, time_, *this, screen != nullptr ? *screen : no_screen_) {
    ws_->core->data_folder = std::move(data_folder);
    ws_->core->gates.settings_form_ready = 1;
    // Negotiation advances only on the clock's device timer, never on its tick.
    time_.set_device_timer([this] { device::negotiation_timer_tick(negotiation_); });
    // Each event first checks for a pending End and then for a due stroke-automation tick.
    time_.set_event_source([this] {
        press_end_when_played();
        stroke_automation_when_due();
    });
}

void SimulatedWorkstation::run_stroke_automation(std::function<void()> save) {
    // The End, Accept and Start buttons call the workflow; Save is whatever the caller passes.
    StrokeButtons buttons;
    buttons.end = [this] { workflow_.end_test(); };
    buttons.accept = [this] { workflow_.accept(); };
    buttons.start = [this] { workflow_.start(); };
    buttons.save = std::move(save);
    stroke_buttons_ = std::move(buttons);
    // The interval is counted from now, so the first automation tick comes one interval after this
    // call.
    last_stroke_tick_ = time_.elapsed();
}

// A message timer: due every 200 ms, and due again inside a wait of its own handler.
void SimulatedWorkstation::stroke_automation_when_due() {
    // Without buttons the automation stays off. Otherwise it runs only once a full interval has
    // passed since the last run.
    if (!stroke_buttons_ || time_.elapsed() - last_stroke_tick_ < kStrokeAutomationInterval) return;
    last_stroke_tick_ = time_.elapsed();
    stroke_automation_tick(*ws_, *stroke_buttons_, time_);
}

SimulatedWorkstation::~SimulatedWorkstation() {
    // The closing flag is set both in the core state and in the acquisition inputs.
    ws_->core->app_closing = 1;
    inputs_.app_closing = 1;
}

void SimulatedWorkstation::tick() {
    // The inputs are refreshed before the acquisition tick reads them.
    update_acquisition_inputs(*ws_, inputs_);
    device::acquisition_tick(acquisition_);
    feedback_.tick_ended();  // as the program's tick does
}

std::shared_ptr<device::simulator::SimulatedSpirometer> SimulatedWorkstation::attach(
    std::string_view name, platform::Milliseconds settle) {
    // The spirometer keeps what the program writes into its memory in the data folder, as the program's
    // simulated spirometers do.
    const std::filesystem::path& folder = ws_->core->data_folder;
    // An empty data folder passes nullopt. If no spirometer is returned, nothing is attached and
    // the null pointer goes back to the caller.
    auto spirometer =
        device::simulator::quiet_spirometer(name, folder.empty() ? std::nullopt : std::optional(folder));
    if (spirometer) attach(spirometer, settle);
    return spirometer;
}

void SimulatedWorkstation::attach(std::shared_ptr<device::simulator::SimulatedSpirometer> spirometer,
                                  platform::Milliseconds settle) {
    spirometer_ = std::move(spirometer);
    bus_.attach(spirometer_);
    // The clock then runs for settle, so the bus and the negotiation timer see the new device
    // before this returns.
    time_.wait(settle);
}

bool SimulatedWorkstation::wait_until_ready(platform::Milliseconds limit) {
    // Readiness is checked before the deadline, so a link that becomes ready right at the limit
    // still returns true. With a limit of 250 ms the waits are 100, 100 and 50 ms.
    constexpr platform::Milliseconds kStep{100};
    const device::DeviceLinkState& link = ws_->device->link;
    const platform::Milliseconds end = time_.elapsed() + limit;
    for (;;) {
        if (link.device_present == 1 && link.device_ready == 1) return true;
        if (time_.elapsed() >= end) return false;
        time_.wait(std::min(kStep, end - time_.elapsed()));
    }
}

void SimulatedWorkstation::select_patient() {
    // Sets the selection flags and toolbar directly. Clear is enabled only when no session is
    // loaded.
    ws_->core->store.patient_selected = 1;
    ws_->core->store.work_mode = core::WorkMode::testing;
    core::ToolbarState& bar = ws_->testing->toolbar;
    bar.fvc_enabled = bar.pre_post_enabled = bar.start_enabled = bar.end_test_enabled = 1;
    if (ws_->core->session_loaded == 0) bar.clear_enabled = 1;
    ws_->testing->test_type_locked = 0;
}

device::simulator::SpirometerScript SimulatedWorkstation::stroke(double fvc, double pef) const {
    // The defaults are used only when no spirometer is attached.
    const int rate = spirometer_ ? spirometer_->profile().sample_rate : 335;
    const int baseline = spirometer_ ? spirometer_->profile().baseline : 512;
    device::simulator::SpirometerScript script(rate, baseline);
    // The script rests for 2 s, performs the forced manoeuvre, then rests for 1 s.
    script.rest(std::chrono::milliseconds(2000))
        .forced_manoeuvre(fvc, pef)
        .rest(std::chrono::milliseconds(1000));
    return script;
}

void SimulatedWorkstation::record(const device::simulator::SpirometerScript& script) {
    // Without a spirometer nothing is played, but the test still starts.
    if (spirometer_) spirometer_->play(script);
    // End is armed only while workflow_.start() runs, so the press must come from the event source
    // during the clock waits inside start. Once start returns, a press that has not happened is
    // dropped.
    end_pending_ = true;
    workflow_.start();
    end_pending_ = false;
}

// The operator presses End once the spirometer has played the whole script into a running test, between
// two acquisition ticks.
void SimulatedWorkstation::press_end_when_played() {
    // End waits until every queued sample has been played, the HID ring is idle, and a test is
    // running and acquiring.
    if (!end_pending_ || !spirometer_ || spirometer_->queued_samples() != 0) return;
    if (ws_->device->ring.hid_ring_busy == 1) return;
    if (ws_->testing->test_running != 1 || ws_->testing->acquiring != 1) return;
    // The flag is cleared before end_test so that an event raised inside end_test cannot press End
    // a second time.
    end_pending_ = false;
    workflow_.end_test();
}

void SimulatedWorkstation::idle_report(const device::RingSlot& slot) {
    device::decode_idle_slot(ws_->device, slot);
}

void SimulatedWorkstation::nine_byte_reply(const device::RingSlot& slot) {
    device::decode_nine_byte_slot(ws_->device, slot);
}

void SimulatedWorkstation::set_status_text(std::string_view text, bool blue) {
    device::StatusBar& bar = ws_->device->link.status_bar;
    bar.static_text3 = std::string(text);
    bar.static_text3_blue = blue ? 1 : 0;
}

void SimulatedWorkstation::set_progress(int percent) {
    // Out-of-range values are clamped, so -5 shows 0 and 130 shows 100.
    ws_->device->link.status_bar.progress = std::clamp(percent, 0, 100);
}

void SimulatedWorkstation::set_button_enabled(device::ToolbarButton button, bool enabled) {
    set_toolbar_button(ws_->testing->toolbar, button, enabled);
}

std::chrono::year_month_day SimulatedWorkstation::today() {
    // Today's date comes from the simulated clock, not from the system clock.
    const platform::LocalDateTime now = time_.local_now();
    return std::chrono::year_month_day{std::chrono::year{now.year},
                                       std::chrono::month{static_cast<unsigned>(now.month)},
                                       std::chrono::day{static_cast<unsigned>(now.day)}};
}

void SimulatedWorkstation::start_streaming() {
    // Counts every start command sent, before it is issued.
    ++start_commands_;
    commands_.do_spiro();
}

}  // namespace spiro::workstation
