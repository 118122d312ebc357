#pragma once
// Byte layouts of every request the program sends to a spirometer or its radio base. Each function
// clears the shared output report first, so a byte the command does not set goes out as 0, then fills the
// command's bytes and returns the number of bytes to write (65 for the sixty-five-byte devices, 9 for the
// nine-byte device). Report byte k is out[k]; byte 0 is the report id, always 0.
#include <array>
#include <cstdint>
#include <span>

#include "device/command_link.h"

namespace spiro::device {

inline constexpr int kLongReportLength = 65;
inline constexpr int kShortReportLength = 9;

// Payloads: memory writes carry at most 50 bytes from report byte 15; radio-base writes ten bytes from
// report byte 16.
inline constexpr int kPayloadByte = 15;
inline constexpr int kMaxPayload = 50;
inline constexpr int kRadioBasePayloadByte = 16;
inline constexpr int kRadioBaseChunk = 10;

// Command codes of the sixty-five-byte devices (report byte 2 of a request and of its reply).
inline constexpr std::uint8_t kCodeFlashRead = 0x01;
inline constexpr std::uint8_t kCodeFlashWrite = 0x02;
inline constexpr std::uint8_t kCodeEepromRead = 0x03;
inline constexpr std::uint8_t kCodeEepromWrite = 0x04;
inline constexpr std::uint8_t kCodeTemperatureRead = 0x05;
inline constexpr std::uint8_t kCodePixelWrite = 0x09;
inline constexpr std::uint8_t kCodeStartV4 = 0x04;  // a control report: report byte 1 is 0

// Where one flash request points: page = address div 256, block = the 64-byte block's start within the
// page (0, 64, 128 or 192), offset = address mod 64.
struct FlashLocation {
    std::uint8_t page = 0;
    std::uint8_t block = 0;
    std::uint8_t offset = 0;
};
FlashLocation flash_location(int address);

// ---- Sixty-five-byte devices ----
int cmd_idle(OutputReportBuffer& out);
// charge_rate 0 High (81 81), 1 Medium (80 81), 2 Low (80 80) in bytes 32, 33; any other value leaves them 0.
int cmd_set_charge_rate(OutputReportBuffer& out, int charge_rate);
int cmd_start_v4(OutputReportBuffer& out);
// Always asks for 50 bytes.
int cmd_eeprom_read(OutputReportBuffer& out, std::uint8_t address);
// payload: 1..50 bytes.
int cmd_eeprom_write(OutputReportBuffer& out, std::uint8_t address, std::span<const std::uint8_t> payload);
int cmd_flash_read(OutputReportBuffer& out, FlashLocation at, std::uint8_t count);
int cmd_flash_write(OutputReportBuffer& out, FlashLocation at, std::span<const std::uint8_t> payload);
int cmd_temperature_read(OutputReportBuffer& out);
int cmd_pixel_write(OutputReportBuffer& out, std::uint8_t a, std::uint8_t b);
// One LED value at byte 22 of a control report (bytes 1 and 2 are 0).
int cmd_led(OutputReportBuffer& out, std::uint8_t led);
// Always asks for ten bytes.
int cmd_rf_eeprom_read(OutputReportBuffer& out, std::uint8_t position);
// payload: the ten bytes from rf_write_image[position]; count goes into byte 5 as given.
int cmd_rf_eeprom_write(OutputReportBuffer& out, std::uint8_t position, std::uint8_t count,
                        std::span<const std::uint8_t, kRadioBaseChunk> payload);

// ---- Nine-byte device ----
int cmd_old_stream(OutputReportBuffer& out);
int cmd_old_serial(OutputReportBuffer& out);
// bank 2 or 3.
int cmd_old_bank_read(OutputReportBuffer& out, std::uint8_t bank);
// bank 4 or 5 with its four data bytes d0..d3 in bytes 5..8.
int cmd_old_bank_fill(OutputReportBuffer& out, std::uint8_t bank, std::array<std::uint8_t, 4> data);
// The banks are stored at / loaded from byte offset chunk × 8 of the sector.
int cmd_old_sector_write(OutputReportBuffer& out, std::uint8_t sector, std::uint8_t chunk_offset);
int cmd_old_sector_read(OutputReportBuffer& out, std::uint8_t sector, std::uint8_t chunk_offset);

}  // namespace spiro::device
