/*
 * Implements the command routines on top of the layout builders and chunk splitters. Each routine
 * fills hid_out_report, writes a prefix of it through the bound link, and waits through the time
 * service, so replies are decoded while messages are processed. The memory routines check their
 * range, loop over chunks with a wait after each request, and report acceptance. The radio-base
 * read sets radio_base_read_pending, and the sixty-five-byte memory reads clear it.
 */
#include "device/device_commands.h"

#include <algorithm>

#include "device/command_layouts.h"
#include "device/device_temperature.h"
#include "device/memory_chunks.h"

namespace spiro::device {
namespace {

// The flash address space: one byte of page, 256 bytes per page.
constexpr int kFlashAddressSpace = 256 * 256;

// Start and count must lie inside the 16-bit address space, with the count within one image. For
// example, start 65400 with count 200 ends at 65600 and is refused.
bool flash_range_ok(int start, int count) {
    return start >= 0 && count >= 1 && count <= kMemoryImageSize && start + count <= kFlashAddressSpace;
}

// Keeps the low eight bits: 300 becomes 44.
std::uint8_t byte_of(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

// Lengths 10 through 20 count as present; an empty text counts as missing.
bool serial_text_missing(const std::string& device_serial_hex) {
    return device_serial_hex.size() < 10 || device_serial_hex.size() > 20;
}

bool DeviceCommands::write(int length) {
    // Recorded before the write, so the memory keeps the length of the last attempt even when that
    // attempt fails.
    c_.memory.hid_out_length = length;
    return c_.spiro_device.write_output_report(
        std::span<const std::uint8_t>(c_.hid_out_report.data(), static_cast<std::size_t>(length)));
}

// The retry always uses the long report length, whatever the first length was. A retry that
// succeeds still leaves the first failure's mark on the status line.
bool DeviceCommands::write_retried(int length, const char* mark) {
    if (write(length)) return true;
    c_.status_line = mark;
    if (write(kLongReportLength)) return true;
    c_.status_line = mark;
    return false;
}

void DeviceCommands::idle_after_burst() {
    // Queued input reports are discarded before the idle command is written.
    flush();
    write(cmd_idle(c_.hid_out_report));
}

// ---- Sixty-five-byte devices ----

void DeviceCommands::base_initiate() {
    flush();
    write(cmd_idle(c_.hid_out_report));
    messages();
    sleep(kLongWait);
    messages();
}

void DeviceCommands::set_power(int charge_rate) {
    flush();
    write(cmd_set_charge_rate(c_.hid_out_report, charge_rate));
}

void DeviceCommands::initiate_version4() {
    flush();
    write(cmd_start_v4(c_.hid_out_report));
    messages();
    sleep(kLongWait);
    messages();
}

void DeviceCommands::read_temperature() {
    // Messages first: a command handled there (the LED report) must not run between filling and writing.
    messages();
    flush();
    write(cmd_temperature_read(c_.hid_out_report));
    messages();
    sleep(kLongWait);
    messages();
}

void DeviceCommands::get_temperature() {
    for (int k = 0; k < kTemperatureRingSize; ++k) {
        // Nine gaps separate the ten requests; the average is taken only after the last request's
        // wait.
        if (k > 0) sleep(kTemperatureGap);
        read_temperature();
    }
    average_temperature_ring(c_.memory, c_.comms);
}

void DeviceCommands::write_pixel(std::uint8_t a, std::uint8_t b) {
    flush();
    write(cmd_pixel_write(c_.hid_out_report, a, b));
}

void DeviceCommands::send_led(std::uint8_t led) {
    // Unlike the other commands, this one neither flushes the input queue nor waits.
    write(cmd_led(c_.hid_out_report, led));
}

void DeviceCommands::h_read_eeprom(int address, int count) {
    flush();
    // The flush comes before the check, so a refused range still discards queued input.
    if (!eeprom_range_ok(address, count)) return;
    // Clears the flag that rf_read_eeprom sets, before this burst's replies arrive.
    c_.memory.radio_base_read_pending = false;
    for (const int at : eeprom_read_addresses(address)) {
        // The acceptance result is ignored here; only the status mark records a failure.
        write_retried(cmd_eeprom_read(c_.hid_out_report, byte_of(at)), kReadFailedMark);
        messages();
        sleep(kMemoryWait);
        messages();
    }
    idle_after_burst();
}

bool DeviceCommands::h_write_eeprom(int address, int count) {
    flush();
    if (!eeprom_range_ok(address, count)) return false;
    bool accepted = true;
    for (const MemoryChunk& chunk : eeprom_write_chunks(address, count)) {
        // The write image is indexed by device address, so chunk.address selects both the payload
        // and the target.
        const auto payload =
            std::span<const std::uint8_t>(c_.memory.ee_write_image)
                .subspan(static_cast<std::size_t>(chunk.address), static_cast<std::size_t>(chunk.length));
        if (!write_retried(cmd_eeprom_write(c_.hid_out_report, byte_of(chunk.address), payload),
                           kWriteFailedMark)) {
            accepted = false;
        }
        messages();
        sleep(kMemoryWait);
        messages();
    }
    idle_after_burst();
    return accepted;
}

void DeviceCommands::h_read_flash(int start, int count) {
    flush();
    if (!flash_range_ok(start, count)) return;
    c_.memory.radio_base_read_pending = false;
    // Unlike the EEPROM burst, each flash read is written once without retry, and the burst ends
    // without the idle command.
    for (const MemoryChunk& chunk : flash_chunks(start, count)) {
        write(cmd_flash_read(c_.hid_out_report, flash_location(chunk.address), byte_of(chunk.length)));
        messages();
        sleep(kMemoryWait);
        messages();
    }
}

bool DeviceCommands::h_write_flash(int start, int count) {
    flush();
    if (!flash_range_ok(start, count)) return false;
    bool accepted = true;
    for (const MemoryChunk& chunk : flash_chunks(start, count)) {
        // The flash write image starts at the range's first byte, so the payload is taken at the
        // chunk's source offset, not at its flash address.
        const auto payload = std::span<const std::uint8_t>(c_.memory.ff_write_image)
                                 .subspan(static_cast<std::size_t>(chunk.source_offset),
                                          static_cast<std::size_t>(chunk.length));
        if (!write_retried(cmd_flash_write(c_.hid_out_report, flash_location(chunk.address), payload),
                           kWriteFailedMark)) {
            accepted = false;
        }
        messages();
        sleep(kLongWait);
        messages();
    }
    return accepted;
}

// ---- Radio base ----

void DeviceCommands::rf_read_eeprom(int position) {
    flush();
    c_.memory.radio_base_read_pending = true;
    write(cmd_rf_eeprom_read(c_.hid_out_report, byte_of(position)));
}

void DeviceCommands::rf_read_entire_eeprom() {
    // Each request is followed by eleven rounds of a 2 ms sleep and message processing, giving its
    // replies time to be decoded before the next position is requested.
    for (int position = 0; position < kRadioBaseImageSize; position += kRadioBaseChunk) {
        rf_read_eeprom(position);
        for (int round = 0; round < kRadioBaseRounds; ++round) {
            sleep(kRadioBaseRound);
            messages();
        }
    }
}

bool DeviceCommands::rf_write_eeprom(int position, int count) {
    flush();
    // A refused call has still flushed the input queue, because the flush runs before this check.
    if (position < 0 || position >= kRadioBaseImageSize || count < 1 || count > kRadioBaseChunk ||
        position + count > kRadioBaseImageSize) {
        return false;
    }
    std::array<std::uint8_t, kRadioBaseChunk> payload{};
    // Copies up to ten bytes whatever count is. At position 250 only six bytes exist, so the last
    // four payload bytes stay 0.
    const int available = std::min(kRadioBaseChunk, kRadioBaseImageSize - position);
    std::copy_n(c_.memory.rf_write_image.begin() + position, available, payload.begin());
    return write(cmd_rf_eeprom_write(c_.hid_out_report, byte_of(position), byte_of(count), payload));
}

}  // namespace spiro::device
