#pragma once
// The command routines' link to the bound spirometer over the HID layer. It asks for the bound device at
// every call, so it always follows the binding; with none bound a write fails and a flush does nothing.
#include <functional>
#include <utility>

#include "device/command_link.h"
#include "platform/hid/hid_device.h"

namespace spiro::device {

class HidCommandLink : public CommandLink {
  public:
    // `bound_device` gives the bound spirometer (`spiro_device`) or none, e.g. DeviceLink::spiro_device.
    explicit HidCommandLink(std::function<platform::hid::HidDevice*()> bound_device)
        : bound_device_(std::move(bound_device)) {}

    void flush_input_queue() override {
        if (auto* device = bound_device_()) device->flush_queue();
    }
    bool write_output_report(std::span<const std::uint8_t> report) override {
        auto* device = bound_device_();
        return device != nullptr && device->write_output_report(report).ok;
    }

  private:
    std::function<platform::hid::HidDevice*()> bound_device_;
};

}  // namespace spiro::device
