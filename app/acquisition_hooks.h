#pragma once
// What the acquisition tick calls out to in the running program: window messages through the time service,
// the link reset through the device link, and the decoders of status reports and replies between tests. The
// flow monitor, the analysis at the sample limit and End are not connected yet; their calls do nothing.
#include "device/acquisition_tick.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/slot_decoders.h"
#include "platform/time_service.h"

namespace spiro::app {

class ProgramAcquisitionHooks : public device::AcquisitionHooks {
  public:
    ProgramAcquisitionHooks(platform::TimeService& time, device::DeviceLink& link,
                            device::DeviceState& device)
        : time_(time), link_(link), device_(device) {}

    void process_messages() override { time_.process_events(); }
    void reset_hid() override { link_.reset_hid(); }
    void idle_report(const device::RingSlot& slot) override { device::decode_idle_slot(device_, slot); }
    void nine_byte_reply(const device::RingSlot& slot) override {
        device::decode_nine_byte_slot(device_, slot);
    }

  private:
    platform::TimeService& time_;
    device::DeviceLink& link_;
    device::DeviceState& device_;
};

}  // namespace spiro::app
