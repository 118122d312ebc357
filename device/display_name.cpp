/*
 * Builds the name a HID device is listed under: its product string, or else its vendor and product
 * IDs in hexadecimal, with any serial number added after it.
 */
#include "device/display_name.h"

#include <cstdio>

namespace spiro::device {

std::string device_display_name(const std::string& product, const std::string& serial_number,
                                std::uint16_t vendor_id, std::uint16_t product_id) {
    std::string name = product;
    if (name.empty()) {
        char text[32];
        // %.4x pads to four lower-case digits, so 0x4d8 is shown as "04d8". The result is 24
        // characters, which fits the buffer.
        std::snprintf(text, sizeof text, "Device VID=%.4x PID=%.4x", static_cast<unsigned>(vendor_id),
                      static_cast<unsigned>(product_id));
        name = text;
    }
    if (!serial_number.empty()) name += " (Serial=" + serial_number + ")";
    return name;
}

}  // namespace spiro::device
