#pragma once
// The spirometer's serial number: eight bytes at EEPROM 70..77 on the sixty-five-byte device, or the two
// serial replies of the nine-byte device (bank 2 gives serial bytes 7..4, bank 3 bytes 3..0), and the
// hexadecimal texts made from bytes.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "device/device_memory.h"

namespace spiro::device {

// Two upper-case hexadecimal digits, high digit first.
std::string byte_to_hex(std::uint8_t b);
// 2n upper-case digits with the bytes in reverse order: data[0] gives the last two digits.
std::string data_to_hex(std::span<const std::uint8_t> data);

// From ee_read_image[70..77]: the sixteen upper-case digits in address order, the bytes, the serial date
// (byte 73) and the serial number (byte 76 + byte 77 × 256).
void ee_get_serial(DeviceMemory& memory);

// One serial reply of the nine-byte device: bank 2 restarts device_serial_hex, bank 3 extends it, with the
// data bytes in the order received as lower-case "%.2x"; the bytes go to device_serial_bytes reversed
// (bank 2: 7, 6, 5, 4; bank 3: 3, 2, 1, 0); device_serial_number := byte 0 × 256 + byte 1.
void store_serial_reply(DeviceSerial& serial, std::uint8_t bank, std::span<const std::uint8_t, 4> data);

// The serial number as the maker prints it (`find_new_cumbra_serial`, kept as `oem_serial_text`): the
// characters of bytes 0 and 1, byte 3 + 2000 as the year, a blank, and bytes 4..7 as a signed little-endian
// number padded with "0" to five digits; a number of more than five characters is left out. Byte 2 is not
// used. 41 42 00 0F 39 30 00 00 gives "AB2015 12345". Byte 0 or 1 that is no printable Windows-1252
// character (a control code or an undefined code) gives no character.
std::string find_new_cumbra_serial(const std::array<std::uint8_t, 8>& bytes);

// A serial text in groups of four digits joined by "-" ("0011-2233-4455-6677").
std::string serial_display_text(const std::string& device_serial_hex);

}  // namespace spiro::device
