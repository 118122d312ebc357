#pragma once
// The spirometer memory operations the calibration readers and writers use, on either device generation
// and on the radio base. The program implements them over the device commands, whose replies arrive while
// the commands wait; tests implement them over a memory of their own.
//
// A read answers with bytes only when the device itself answered every one of them: a silent device, a
// lost reply or a reply for another range gives nothing, never the bytes an earlier device left behind.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace spiro::device {

class CalibrationMemory {
  public:
    virtual ~CalibrationMemory() = default;

    // ---- Sixty-five-byte device: EEPROM, addresses 0..255 ----
    // Asks the device for [address, address + count) (one EEPROM read burst, which also refreshes the read
    // image around the range) and returns those bytes when the device answered every one of them during
    // this read.
    virtual std::optional<std::vector<std::uint8_t>> read_eeprom(int address, int count) = 0;
    // [address, address + count) of the EEPROM read image, when every byte holds what the attached device
    // answered since it arrived; nothing is asked of the device.
    virtual std::optional<std::vector<std::uint8_t>> answered_eeprom(int address, int count) = 0;
    // Stages `bytes` at `address` in the EEPROM write image, and in the read image as well when
    // `mirror_in_read_image`, then writes them (one EEPROM write burst). Every write below returns whether
    // the device accepted every request of it (false as well when nothing could be sent).
    virtual bool write_eeprom(int address, std::span<const std::uint8_t> bytes,
                              bool mirror_in_read_image) = 0;

    // ---- Nine-byte device: numbered sectors, read and written in 8-byte chunks ----
    // Reads chunks 0 .. length div 8 of `sector` into a cleared read buffer; their bytes (8 per chunk) when
    // every chunk was answered, exactly once.
    virtual std::optional<std::vector<std::uint8_t>> read_sector(int sector, int length) = 0;
    // Stages `bytes` at the start of the sector write buffer with zeros after them up to the end of the last
    // chunk, then writes chunks 0 .. length div 8.
    virtual bool write_sector(int sector, std::span<const std::uint8_t> bytes, int length) = 0;

    // ---- Radio base: its EEPROM, 256 bytes, reached through the spirometer ----
    // The radio base's EEPROM as its last whole read left it (zeros before any).
    virtual std::vector<std::uint8_t> radio_base_image() = 0;
    // Writes `bytes` from `position` on, ten bytes per request.
    virtual bool write_radio_base(int position, std::span<const std::uint8_t> bytes) = 0;

    // Processes window messages, waits `duration`, processes them again.
    virtual void wait(std::chrono::milliseconds duration) = 0;
};

}  // namespace spiro::device
