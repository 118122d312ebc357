/*
 * Builds each request in the caller's OutputReportBuffer. Memory and sensor requests share a
 * header from memory_request: the request marker at byte 1, the command code at byte 2, then three
 * code-specific bytes at 3 to 5. Flash requests add the in-block offset at byte 6, and writes copy
 * their payload after the header. Control reports (idle, charge rate, start, LED) leave bytes 1
 * and 2 alone except for the start code. Nine-byte commands copy eight given bytes from byte 1 and
 * return the short length.
 */
#include "device/command_layouts.h"

#include <algorithm>

namespace spiro::device {
namespace {

constexpr std::uint8_t kRequest = 0x01;  // report byte 1 of a memory or sensor request
constexpr std::uint8_t kHigh = 0x81;
constexpr std::uint8_t kLow = 0x80;

int memory_request(OutputReportBuffer& out, std::uint8_t code, std::uint8_t byte3, std::uint8_t byte4,
                   std::uint8_t byte5) {
    out.fill(0);
    out[1] = kRequest;
    out[2] = code;
    out[3] = byte3;
    out[4] = byte4;
    out[5] = byte5;
    // Returns the long length, so requests that add nothing further can return this call directly.
    return kLongReportLength;
}

// Payload bytes beyond the report's room are not sent; the callers never pass more.
void put_payload(OutputReportBuffer& out, int first, std::span<const std::uint8_t> payload, int room) {
    // The copy is limited to room, so at most kMaxPayload or kRadioBaseChunk bytes are written.
    const auto n = std::min<std::size_t>(payload.size(), static_cast<std::size_t>(room));
    std::copy_n(payload.begin(), n, out.begin() + first);
}

int short_report(OutputReportBuffer& out, std::array<std::uint8_t, 8> bytes) {
    out.fill(0);
    // The eight bytes fill out[1] to out[8], after the report id at out[0].
    std::copy(bytes.begin(), bytes.end(), out.begin() + 1);
    return kShortReportLength;
}

}  // namespace

FlashLocation flash_location(int address) {
    // For example, address 1000 gives page 3, in-page position 232, block 192 and offset 40.
    const int in_page = address % 256;
    return {static_cast<std::uint8_t>(address / 256), static_cast<std::uint8_t>(in_page / 64 * 64),
            static_cast<std::uint8_t>(address % 64)};
}

int cmd_idle(OutputReportBuffer& out) {
    out.fill(0);
    return kLongReportLength;
}

int cmd_set_charge_rate(OutputReportBuffer& out, int charge_rate) {
    out.fill(0);
    // Bytes 30 and 31 are 0x81 in every charge-rate report; only bytes 32 and 33 carry the rate.
    out[30] = kHigh;
    out[31] = kHigh;
    switch (charge_rate) {
        case 0:
            out[32] = kHigh, out[33] = kHigh;
            break;
        case 1:
            out[32] = kLow, out[33] = kHigh;
            break;
        case 2:
            out[32] = kLow, out[33] = kLow;
            break;
        default:
            break;
    }
    return kLongReportLength;
}

int cmd_start_v4(OutputReportBuffer& out) {
    out.fill(0);
    out[2] = kCodeStartV4;
    return kLongReportLength;
}

int cmd_eeprom_read(OutputReportBuffer& out, std::uint8_t address) {
    return memory_request(out, kCodeEepromRead, 0, address, kMaxPayload);
}

int cmd_eeprom_write(OutputReportBuffer& out, std::uint8_t address, std::span<const std::uint8_t> payload) {
    // Byte 3 is 0 for EEPROM requests, byte 4 holds the address and byte 5 the payload size.
    memory_request(out, kCodeEepromWrite, 0, address, static_cast<std::uint8_t>(payload.size()));
    put_payload(out, kPayloadByte, payload, kMaxPayload);
    return kLongReportLength;
}

int cmd_flash_read(OutputReportBuffer& out, FlashLocation at, std::uint8_t count) {
    memory_request(out, kCodeFlashRead, at.page, at.block, count);
    // Byte 6 is set after memory_request because that helper fills only bytes 1 to 5.
    out[6] = at.offset;
    return kLongReportLength;
}

int cmd_flash_write(OutputReportBuffer& out, FlashLocation at, std::span<const std::uint8_t> payload) {
    memory_request(out, kCodeFlashWrite, at.page, at.block, static_cast<std::uint8_t>(payload.size()));
    out[6] = at.offset;
    put_payload(out, kPayloadByte, payload, kMaxPayload);
    return kLongReportLength;
}

int cmd_temperature_read(OutputReportBuffer& out) {
    return memory_request(out, kCodeTemperatureRead, 0, 0, 0);
}

int cmd_pixel_write(OutputReportBuffer& out, std::uint8_t a, std::uint8_t b) {
    memory_request(out, kCodePixelWrite, 0, 0, 0);
    // The two values go to bytes 20 and 21, after a pixel-write header whose bytes 3 to 5 are 0.
    out[20] = a;
    out[21] = b;
    return kLongReportLength;
}

int cmd_led(OutputReportBuffer& out, std::uint8_t led) {
    out.fill(0);
    out[22] = led;
    return kLongReportLength;
}

int cmd_rf_eeprom_read(OutputReportBuffer& out, std::uint8_t position) {
    // Radio-base reads reuse the EEPROM read code but ask for ten bytes instead of fifty.
    return memory_request(out, kCodeEepromRead, 0, position, kRadioBaseChunk);
}

int cmd_rf_eeprom_write(OutputReportBuffer& out, std::uint8_t position, std::uint8_t count,
                        std::span<const std::uint8_t, kRadioBaseChunk> payload) {
    memory_request(out, kCodeEepromWrite, 0, position, count);
    // The payload starts at byte 16, one later than in memory writes, and always holds the full
    // ten bytes, whatever count says.
    put_payload(out, kRadioBasePayloadByte, payload, kRadioBaseChunk);
    return kLongReportLength;
}

int cmd_old_stream(OutputReportBuffer& out) {
    return short_report(out, {0x20, 0, 0, 0, 0, 0, 0, 0});
}

int cmd_old_serial(OutputReportBuffer& out) {
    return short_report(out, {0xC5, 0xC5, 0, 0, 0, 0, 0, 0});
}

int cmd_old_bank_read(OutputReportBuffer& out, std::uint8_t bank) {
    // Bank reads and fills share their first four bytes; a read puts fixed bytes in bytes 5 to 8,
    // where a fill puts its data.
    return short_report(out, {0xA1, 0x01, 0x00, bank, 0x16, 0x17, 0x18, 0x19});
}

int cmd_old_bank_fill(OutputReportBuffer& out, std::uint8_t bank, std::array<std::uint8_t, 4> data) {
    return short_report(out, {0xA1, 0x01, 0x00, bank, data[0], data[1], data[2], data[3]});
}

int cmd_old_sector_write(OutputReportBuffer& out, std::uint8_t sector, std::uint8_t chunk_offset) {
    // Sector write and sector read differ only in their first byte; both put 0x04 and four 0x33
    // bytes after the chunk offset.
    return short_report(out, {0xE1, sector, chunk_offset, 0x04, 0x33, 0x33, 0x33, 0x33});
}

int cmd_old_sector_read(OutputReportBuffer& out, std::uint8_t sector, std::uint8_t chunk_offset) {
    return short_report(out, {0xD1, sector, chunk_offset, 0x04, 0x33, 0x33, 0x33, 0x33});
}

}  // namespace spiro::device
