/*
 * Formats the attached spirometer's serial for display as grouped hex, as decimal bytes, or as the
 * maker's text.
 */
#include "device/serial_display.h"

#include "device/serial_number.h"

namespace spiro::device {

std::string serial_groups(const std::string& hex) {
    std::string text;
    for (std::size_t group = 0; group < 4; ++group) {
        if (group > 0) text += '-';
        // Four groups are always made: "0011223344" gives "0011-2233-44-", and an empty text gives
        // "---".
        if (group * 4 < hex.size()) text += hex.substr(group * 4, 4);
    }
    return text;
}

std::string serial_bytes_text(const std::array<std::uint8_t, 8>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text += ' ';
        text += std::to_string(bytes[i]);
    }
    return text;
}

std::string oem_serial_text(const std::array<std::uint8_t, 8>& bytes) {
    return find_new_cumbra_serial(bytes);
}

}  // namespace spiro::device
