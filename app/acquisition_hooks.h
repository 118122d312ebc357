#pragma once
// What the acquisition tick calls out to in the running program: window messages through the time service,
// the link reset through the device link, the decoders of status reports and replies between tests, and the
// flow monitor's window, and the test workflow for the analysis at the sample limit and the MVV's End.
#include "app/device_windows.h"
#include "app/end_probe.h"
#include "device/acquisition_tick.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/slot_decoders.h"
#include "platform/time_service.h"
#include "workstation/recording_workflow.h"

namespace spiro::app {

class ProgramAcquisitionHooks : public device::AcquisitionHooks {
  public:
    ProgramAcquisitionHooks(platform::TimeService& time, device::DeviceLink& link,
                            device::DeviceState& device, DeviceWindows& windows)
        : time_(time), link_(link), device_(device), windows_(windows) {}

    void process_messages() override { time_.process_events(); }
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
    platform::TimeService& time_;
    device::DeviceLink& link_;
    device::DeviceState& device_;
    DeviceWindows& windows_;
    workstation::TestWorkflow* workflow_ = nullptr;
    EndProbe* end_probe_ = nullptr;
};

}  // namespace spiro::app
