#pragma once
// The texts the settings window's hardware page shows for the attached spirometer's serial number.
#include <array>
#include <cstdint>
#include <string>

namespace spiro::device {

// Characters 1-4, 5-8, 9-12 and 13-16 of the hexadecimal serial joined by "-" (a shorter text gives shorter
// or empty groups).
std::string serial_groups(const std::string& device_serial_hex);

// The eight bytes, first to last, as decimal numbers separated by one blank.
std::string serial_bytes_text(const std::array<std::uint8_t, 8>& bytes);

// The maker's serial text the blue box shows: find_new_cumbra_serial (device/serial_number.h), the same
// text a saved consultation stores and the report prints.
std::string oem_serial_text(const std::array<std::uint8_t, 8>& bytes);

}  // namespace spiro::device
