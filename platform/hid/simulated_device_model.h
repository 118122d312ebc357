#pragma once
// What a simulated device is to the simulated backend: a description (what enumeration and the open
// show), a source of input reports as virtual time passes, and a sink for output reports. The device
// models themselves (spirometers, climate device, weather station) live with the device code.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/hid/hid_device.h"

namespace spiro::platform::hid {

struct SimulatedDeviceDescription {
    DeviceIdentity identity;
    bool read_write_access = true;          // false: the device opens only without write access
    std::size_t input_report_length = 65;   // data bytes + report id byte
    std::size_t output_report_length = 65;  // a write of any other length is refused
};

// Where a model sends its input reports; each goes to every device object that reads the device.
class ReportSink {
  public:
    virtual void send(std::uint8_t report_id, std::span<const std::uint8_t> data) = 0;

  protected:
    ~ReportSink() = default;
};

class SimulatedDeviceModel {
  public:
    virtual ~SimulatedDeviceModel() = default;

    // Asked once, when the device is attached.
    virtual SimulatedDeviceDescription description() const = 0;
    // Virtual time moved on to `now` (in steps of 1 ms): send the reports due by then, oldest first.
    virtual void advance_to(std::chrono::milliseconds now, ReportSink& sink) = 0;
    // The first step after `now` at which advance_to may send or change anything. The bus leaves out the
    // steps before the earliest of its models' (they would do nothing), so a model that answers too late
    // sends late; one that cannot tell asks for every step, as this default does.
    virtual std::chrono::milliseconds next_step_due(std::chrono::milliseconds now) const {
        return now + std::chrono::milliseconds(1);
    }
    // An output report (report id first, of the description's length) was written at `now`. Returns
    // whether the device took it; a reply goes out through a later advance_to.
    virtual bool receive_output_report(std::chrono::milliseconds now,
                                       std::span<const std::uint8_t> report) = 0;
};

}  // namespace spiro::platform::hid
