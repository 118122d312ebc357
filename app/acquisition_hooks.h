#pragma once
// What the acquisition tick calls out to in the running program: window messages through the time service
// and the link reset through the device link. The decoders of status reports and replies, the flow monitor,
// the analysis at the sample limit and End are not connected yet; their calls do nothing.
#include "device/acquisition_tick.h"
#include "device/device_link.h"
#include "platform/time_service.h"

namespace spiro::app {

class ProgramAcquisitionHooks : public device::AcquisitionHooks {
  public:
    ProgramAcquisitionHooks(platform::TimeService& time, device::DeviceLink& link)
        : time_(time), link_(link) {}

    void process_messages() override { time_.process_events(); }
    void reset_hid() override { link_.reset_hid(); }

  private:
    platform::TimeService& time_;
    device::DeviceLink& link_;
};

}  // namespace spiro::app
