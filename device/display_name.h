#pragma once
// The name under which a HID device is listed: its product string, or "Device VID=%.4x PID=%.4x" when the
// product string is empty, followed by " (Serial=%s)" when it reports a serial number. Devices are
// recognised by comparing whole display names, so a device that reports a serial number is never
// recognised.
#include <cstdint>
#include <string>

namespace spiro::device {

std::string device_display_name(const std::string& product, const std::string& serial_number,
                                std::uint16_t vendor_id, std::uint16_t product_id);

}  // namespace spiro::device
