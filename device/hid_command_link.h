#pragma once
// The command routines' link to the bound spirometer over the HID layer. The binding step points it at the
// chosen device (or at none); with none bound a write fails and a flush does nothing.
#include "device/command_link.h"
#include "platform/hid/hid_device.h"

namespace spiro::device {

class HidCommandLink : public CommandLink {
  public:
    // `device` is not owned; it must stay alive while bound.
    void bind(platform::hid::HidDevice* device) { device_ = device; }
    platform::hid::HidDevice* bound() const { return device_; }

    void flush_input_queue() override {
        if (device_ != nullptr) device_->flush_queue();
    }
    bool write_output_report(std::span<const std::uint8_t> report) override {
        return device_ != nullptr && device_->write_output_report(report).ok;
    }

  private:
    platform::hid::HidDevice* device_ = nullptr;
};

}  // namespace spiro::device
