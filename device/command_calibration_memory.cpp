/*
 * Implements CalibrationMemory by staging bytes in the shared DeviceMemory images and calling the
 * DeviceCommands routines, which send the requests and decode replies while they wait. Each read
 * first clears the answered marks or counters it will check, then issues the command. It accepts
 * the result only if the replies during that call filled them completely. Writes copy their bytes
 * into the write images before the routine sends them. wait processes events around a sleep, so
 * replies keep being decoded while the caller pauses.
 */
#include "device/command_calibration_memory.h"

#include <algorithm>

namespace spiro::device {

namespace {

constexpr int kEepromSize = 256;
constexpr int kRadioBaseRequestBytes = 10;

bool valid_eeprom_range(int address, int count) {
    // The count must fit between the address and the end of the 256-byte EEPROM: address 250
    // allows 1 to 6 bytes.
    return address >= 0 && address < kEepromSize && count >= 1 && count <= kEepromSize - address;
}

// Bytes of a sector transfer of `length`: chunks 0 .. length div 8 of 8 bytes each.
int sector_transfer_bytes(int length) {
    // Always at least one chunk, rounded up past the length: length 16 gives 24 bytes, and length
    // 0 gives 8.
    return (length / 8 + 1) * 8;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> CommandCalibrationMemory::read_eeprom(int address, int count) {
    if (!valid_eeprom_range(address, count)) return std::nullopt;
    DeviceMemory& m = commands_.memory();
    // Clearing the marks first means only replies that arrive during this read can mark the range
    // as answered.
    std::fill_n(m.ee_read_answered.begin() + address, count, std::uint8_t{0});
    commands_.h_read_eeprom(address, count);
    return answered_eeprom(address, count);
}

std::optional<std::vector<std::uint8_t>> CommandCalibrationMemory::answered_eeprom(int address, int count) {
    if (!valid_eeprom_range(address, count)) return std::nullopt;
    const DeviceMemory& m = commands_.memory();
    const auto first = m.ee_read_answered.begin() + address;
    // If any byte in the range is still unanswered, the whole read is rejected rather than
    // returned in part.
    if (!std::all_of(first, first + count, [](std::uint8_t mark) { return mark == 1; })) return std::nullopt;
    return std::vector<std::uint8_t>(m.ee_read_image.begin() + address,
                                     m.ee_read_image.begin() + address + count);
}

bool CommandCalibrationMemory::write_eeprom(int address, std::span<const std::uint8_t> bytes,
                                            bool mirror_in_read_image) {
    const int count = static_cast<int>(bytes.size());
    if (!valid_eeprom_range(address, count)) return false;
    DeviceMemory& m = commands_.memory();
    std::copy(bytes.begin(), bytes.end(), m.ee_write_image.begin() + address);
    if (mirror_in_read_image) {
        std::copy(bytes.begin(), bytes.end(), m.ee_read_image.begin() + address);
        std::fill_n(m.ee_read_answered.begin() + address, count, std::uint8_t{0});
    }
    return commands_.h_write_eeprom(address, count);
}

std::optional<std::vector<std::uint8_t>> CommandCalibrationMemory::read_sector(int sector, int length) {
    if (length < 0 || length > kMaxSectorLength) return std::nullopt;
    DeviceMemory& m = commands_.memory();
    // These counters are zeroed so that the check below sees only this read's chunks.
    m.sector_read_length = 0;
    m.sector_stale_chunks = 0;
    m.bank2_since_append = 0;
    commands_.read_data(sector, length);
    // Every chunk appends eight bytes: fewer mean a lost reply, more a reply counted twice, and either way
    // the bytes no longer lie where the block expects them. A chunk whose bank-2 reply was lost carries
    // four bytes of the chunk before it.
    const int expected = sector_transfer_bytes(length);
    if (m.sector_read_length != expected || m.sector_stale_chunks != 0) return std::nullopt;
    // Only the expected number of bytes is returned, which can be up to seven more than the
    // requested length.
    return std::vector<std::uint8_t>(m.sector_read_buffer.begin(), m.sector_read_buffer.begin() + expected);
}

bool CommandCalibrationMemory::write_sector(int sector, std::span<const std::uint8_t> bytes, int length) {
    if (length < 0 || length > kMaxSectorLength) return false;
    DeviceMemory& m = commands_.memory();
    const int staged = sector_transfer_bytes(length);
    // The staged chunks are zero-filled first, so a payload shorter than the transfer goes out
    // padded with zeros, and payload bytes past the transfer are dropped.
    std::fill_n(m.sector_write_buffer.begin(), staged, std::uint8_t{0});
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), staged), m.sector_write_buffer.begin());
    return commands_.write_data(sector, length);
}

std::vector<std::uint8_t> CommandCalibrationMemory::radio_base_image() {
    const DeviceMemory& m = commands_.memory();
    return std::vector<std::uint8_t>(m.rf_read_image.begin(), m.rf_read_image.end());
}

bool CommandCalibrationMemory::write_radio_base(int position, std::span<const std::uint8_t> bytes) {
    const int count = static_cast<int>(bytes.size());
    if (position < 0 || count < 1 || count > kRadioBaseImageSize - position) return false;
    DeviceMemory& m = commands_.memory();
    std::copy(bytes.begin(), bytes.end(), m.rf_write_image.begin() + position);
    bool accepted = true;
    // The write goes out in requests of up to ten bytes: 25 bytes at position p are sent as 10, 10
    // and 5 at p, p+10 and p+20.
    for (int sent = 0; sent < count; sent += kRadioBaseRequestBytes) {
        // A refused request does not stop the remaining ones; the result is false if any one of
        // them failed.
        if (!commands_.rf_write_eeprom(position + sent, std::min(kRadioBaseRequestBytes, count - sent)))
            accepted = false;
    }
    return accepted;
}

void CommandCalibrationMemory::wait(std::chrono::milliseconds duration) {
    platform::TimeService& time = commands_.time();
    // Events are processed both before and after the sleep, so replies queued on either side of
    // the pause get decoded.
    time.process_events();
    time.sleep(duration);
    time.process_events();
}

}  // namespace spiro::device
