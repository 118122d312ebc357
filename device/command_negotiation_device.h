#pragma once
// The spirometer as the connect negotiation drives it, over the device command routines and the main
// window's binding buttons.
#include <cstdint>

#include "device/command_calibration_memory.h"
#include "device/device_commands.h"
#include "device/device_negotiation.h"

namespace spiro::device {

class CommandNegotiationDevice : public NegotiationDevice {
  public:
    // The references must outlive this object; `hardware_version` is the link's.
    CommandNegotiationDevice(DeviceCommands& commands, ConnectButtons& buttons,
                             const std::uint8_t& hardware_version)
        : commands_(commands), buttons_(buttons), hardware_version_(hardware_version), memory_(commands) {}

    void query_spiro() override { commands_.query_spiro(hardware_version_, buttons_); }
    void bind_reports() override { buttons_.press_read_button(); }
    void base_initiate() override { commands_.base_initiate(); }
    void set_power(std::uint8_t charge_rate) override { commands_.set_power(charge_rate); }
    void take_serial_from_eeprom() override;
    SpirometerSerial serial() const override;
    CalibrationMemory& memory() override { return memory_; }

  private:
    DeviceCommands& commands_;
    ConnectButtons& buttons_;
    const std::uint8_t& hardware_version_;
    CommandCalibrationMemory memory_;
};

}  // namespace spiro::device
