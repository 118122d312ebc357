#pragma once
// The simulated backend's controller and device objects: the same interface as the hidraw backend, over
// the devices attached to a SimulatedHidBus. A controller follows the bus by itself: attach and detach raise
// its events at once; poll_changes() is needed only for devices attached before the controller existed.
#include <memory>

#include "platform/hid/hid_controller.h"
#include "platform/hid/report_reader.h"
#include "platform/hid/simulated_bus.h"

namespace spiro::platform::hid {

class SimulatedHidController : public HidController {
  public:
    explicit SimulatedHidController(SimulatedHidBus& bus);
    ~SimulatedHidController() override;

    void poll_changes() override;

  private:
    friend class SimulatedHidBus;
    // The bus is going away: every device leaves the list (with its events) and nothing touches the bus
    // again.
    void forget_bus();

    SimulatedHidBus* bus_;
};

class SimulatedHidDevice : public ListedDevice {
  public:
    SimulatedHidDevice(SimulatedHidBus& bus, SimulatedHidBus::AttachmentId id,
                       const SimulatedDeviceDescription& description);
    ~SimulatedHidDevice() override;

    bool has_read_write_access() const override { return open_ && description_.read_write_access; }
    std::size_t input_report_length() const override { return description_.input_report_length; }
    std::size_t output_report_length() const override { return description_.output_report_length; }
    bool is_plugged_in() const override { return plugged_; }
    bool set_input_report_callback(InputReportCallback callback) override;
    bool has_input_report_callback() const override { return listener_ != nullptr; }
    void flush_queue() override;
    WriteResult write_output_report(std::span<const std::uint8_t> report) override;

    // Reports received and not yet delivered.
    std::size_t queued_reports() const;

  protected:
    void open() override { open_ = true; }
    void close() override;
    void unplug() override;

  private:
    void stop_reading();

    SimulatedHidBus* bus_;
    SimulatedHidBus::AttachmentId id_;
    SimulatedDeviceDescription description_;
    bool open_ = false;
    bool plugged_ = true;
    std::shared_ptr<SimulatedHidBus::Listener> listener_;
    std::unique_ptr<ReportReader> reader_;
};

}  // namespace spiro::platform::hid
