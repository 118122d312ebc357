#pragma once
// The calibration memory over the device command routines. Replies arrive while the routines wait and are
// decoded into the read images there; a read answers only with what replies filled during it: the EEPROM
// bytes the idle decoder marked as answered, or a sector read whose chunks all came back exactly once.
#include "device/calibration_memory.h"
#include "device/device_commands.h"

namespace spiro::device {

class CommandCalibrationMemory : public CalibrationMemory {
  public:
    // `commands` must outlive this object.
    explicit CommandCalibrationMemory(DeviceCommands& commands) : commands_(commands) {}

    std::optional<std::vector<std::uint8_t>> read_eeprom(int address, int count) override;
    std::optional<std::vector<std::uint8_t>> answered_eeprom(int address, int count) override;
    // The bytes mirrored into the read image lose their answered mark: they hold what was sent, not what
    // the device gave back.
    bool write_eeprom(int address, std::span<const std::uint8_t> bytes, bool mirror_in_read_image) override;
    std::optional<std::vector<std::uint8_t>> read_sector(int sector, int length) override;
    bool write_sector(int sector, std::span<const std::uint8_t> bytes, int length) override;
    std::vector<std::uint8_t> radio_base_image() override;
    bool write_radio_base(int position, std::span<const std::uint8_t> bytes) override;
    void wait(std::chrono::milliseconds duration) override;

  private:
    DeviceCommands& commands_;
};

}  // namespace spiro::device
