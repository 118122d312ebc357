#pragma once
// The spirometer's serial number: eight bytes at EEPROM 70..77 on the sixty-five-byte device, or the two
// serial replies of the nine-byte device (bank 2 gives serial bytes 7..4, bank 3 bytes 3..0), and the
// hexadecimal texts made from bytes.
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

// A serial text in groups of four digits joined by "-" ("0011-2233-4455-6677").
std::string serial_display_text(const std::string& device_serial_hex);

}  // namespace spiro::device
