#pragma once
// What the acquisition tick calls out to in the running program: window messages through the time service,
// the link reset through the device link, the decoders of status reports and replies between tests, and the
// flow monitor's window. The analysis at the sample limit and End are not connected yet; their calls do
// nothing.
#include "app/device_windows.h"
#include "device/acquisition_tick.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/slot_decoders.h"
#include "platform/time_service.h"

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

  private:
    platform::TimeService& time_;
    device::DeviceLink& link_;
    device::DeviceState& device_;
    DeviceWindows& windows_;
};

}  // namespace spiro::app
