#pragma once
// What the acquisition tick calls out to in the running program: window messages through the time service
// (from inside a long tick only), the link reset through the device link, the decoders of status reports and
// replies between tests, and the flow monitor's window, and the test workflow for the analysis at the sample
// limit and the MVV's End.
#include "app/device_windows.h"
#include "app/end_probe.h"
#include "device/acquisition_tick.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/slot_decoders.h"
#include "platform/time_service.h"
#include "workstation/recording_workflow.h"

namespace spiro::app {

// Window messages that arrive while the acquisition tick works through the report ring. A tick of one or
// two reports takes well under a millisecond, and the event loop handles what came as soon as it returns;
// handling the messages from inside every report as well would run one more turn of the event loop (a
// poll of its sources) per report, about 84 a second during a test at 335 Hz. So they are handled from
// inside only once the tick has held them kLongest (a ring that filled while the program was busy), and
// then again every kLongest: a click waits no longer inside a long tick than between two ticks.
class TickMessages {
  public:
    static constexpr platform::Milliseconds kLongest{10};

    explicit TickMessages(platform::TimeService& time) : time_(time) {}
    // A tick begins: the messages were handled by the event loop just before.
    void tick_began() { handled_ = time_.elapsed(); }
    // A report is done: the messages are handled now if they have waited kLongest.
    void report_done() {
        if (time_.elapsed() - handled_ < kLongest) return;
        time_.process_events();
        handled_ = time_.elapsed();
    }

  private:
    platform::TimeService& time_;
    platform::Milliseconds handled_{0};
};

class ProgramAcquisitionHooks : public device::AcquisitionHooks {
  public:
    ProgramAcquisitionHooks(platform::TimeService& time, device::DeviceLink& link,
                            device::DeviceState& device, DeviceWindows& windows)
        : messages_(time), link_(link), device_(device), windows_(windows) {}

    // The acquisition tick begins (its owner calls this first).
    void tick_began() { messages_.tick_began(); }
    void process_messages() override { messages_.report_done(); }
    void reset_hid() override { link_.reset_hid(); }
    void idle_report(const device::RingSlot& slot) override { device::decode_idle_slot(device_, slot); }
    void nine_byte_reply(const device::RingSlot& slot) override {
        device::decode_nine_byte_slot(device_, slot);
    }
    void flow_monitor_report(const device::RingSlot& slot) override { windows_.flow_monitor_report(slot); }

    void analyse_at_sample_limit(std::int32_t test) override {
        if (workflow_ == nullptr) return;
        if (end_probe_ != nullptr) end_probe_->begin(test);
        workflow_->analyse_at_sample_limit(test);
        if (end_probe_ != nullptr) end_probe_->drawn();
    }
    void click_end_test() override {
        if (workflow_ == nullptr) return;
        if (end_probe_ != nullptr) end_probe_->begin(device_.acquisition.current_test);
        workflow_->end_test();
        if (end_probe_ != nullptr) end_probe_->drawn();
    }

    // The workflow, once it exists; none leaves the two calls above without effect.
    void set_workflow(workstation::TestWorkflow* workflow) { workflow_ = workflow; }
    // The timing probe of End (app/end_probe.h); none times nothing.
    void set_end_probe(EndProbe* probe) { end_probe_ = probe; }

  private:
    TickMessages messages_;
    device::DeviceLink& link_;
    device::DeviceState& device_;
    DeviceWindows& windows_;
    workstation::TestWorkflow* workflow_ = nullptr;
    EndProbe* end_probe_ = nullptr;
};

}  // namespace spiro::app
