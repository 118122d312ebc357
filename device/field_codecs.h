#pragma once
// Typed fields in device memory on top of the memory routines: texts, dates and 32-bit integers in the
// sixty-five-byte device's EEPROM and flash, and the same in the nine-byte device's sectors.
//
//   field    EEPROM / flash                              nine-byte sector
//   text     byte 0 = length n, bytes 1..n characters      byte 0 = n, byte 1 = 0, bytes 2..n+1 characters
//   date     day, month, year (uint16 little-endian)       the same in sector bytes 0..3
//   integer  int32 little-endian                           int32 little-endian in sector bytes 0..3
//
// Readers of the EEPROM image take what the last read left there; sector readers send their own reads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/device_commands.h"
#include "device/device_memory.h"

namespace spiro::device {

struct DeviceDate {
    int year = 2000;
    int month = 1;
    int day = 1;
    friend bool operator==(const DeviceDate&, const DeviceDate&) = default;
};

// True for a date that exists in the Gregorian calendar (years 1..9999).
bool date_exists(const DeviceDate& date);
// The clamp of the date writers: year 2000..2999, month 1..12, day 1..31.
DeviceDate clamp_date_for_write(const DeviceDate& date);

inline constexpr int kMaxEepromText = 20;
inline constexpr int kMaxFlashText = 40;
inline constexpr int kMaxSectorText = 250;
inline constexpr const char* kUnreadSectorText = "----";
inline constexpr int kSectorTextReads = 5;

// ---- Sixty-five-byte device ----
// No text for a length of 0 or above 20 (the caller keeps what it had).
std::optional<std::string> ee_read_pic_string(const DeviceMemory& memory, int address);
// Length byte and characters into both EEPROM images, then written; nothing happens when the text does not
// fit below address 256.
void ee_write_pic_string(DeviceCommands& commands, int address, std::string_view text);
// Reads 50 bytes of flash from `address`, then the text from the flash image at the address's place within
// its page; no text for a length of 0 or above 40.
std::optional<std::string> ff_read_pic_string(DeviceCommands& commands, int address);
// Length byte and characters (at most 255) into ff_write_image from index 0, then written.
void ff_write_pic_string(DeviceCommands& commands, int address, std::string_view text);
void ee_write_pic_date(DeviceCommands& commands, int address, const DeviceDate& date);
// Year below 2000 becomes 2000 and above 2999 becomes 2999, month and day are kept to 1..12 and 1..31;
// logs "ee_read_pic_data: " with year, month and day. No date when the result does not exist (31 February)
// or the address lies outside the image.
std::optional<DeviceDate> ee_read_pic_date(const DeviceMemory& memory, CommsLog& comms, int address);
void ee_write_pic_longint(DeviceCommands& commands, int address, std::int32_t value);
// 0 for an address outside the image.
std::int32_t ee_read_pic_longint(const DeviceMemory& memory, int address);

// ---- Nine-byte device sectors ----
// Texts longer than 250 characters are cut to 250.
void write_pic_string(DeviceCommands& commands, int sector, std::string_view text);
// Empty when byte 1 is not 0 or the length is 0; repeated while the result is "----", five reads at most.
std::string read_pic_string(DeviceCommands& commands, int sector);
void write_pic_longint(DeviceCommands& commands, int sector, std::int32_t value);
std::int32_t read_pic_longint(DeviceCommands& commands, int sector);
void write_pic_date(DeviceCommands& commands, int sector, const DeviceDate& date);
// Corrects year below 2000 to 2000 and from 3000 to 2100, month 0 to 1 and above 12 to 12, day 0 to 1 and
// from 32 to 28, setting sector_date_valid to 1 when anything was corrected (else 0); logs the sector, two
// blanks, year, month and day. No date when the result does not exist.
std::optional<DeviceDate> read_pic_date(DeviceCommands& commands, int sector);

}  // namespace spiro::device
