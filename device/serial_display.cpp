#include "device/serial_display.h"

namespace spiro::device {

std::string serial_groups(const std::string& hex) {
    std::string text;
    for (std::size_t group = 0; group < 4; ++group) {
        if (group > 0) text += '-';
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

std::string oem_serial_text(const std::array<std::uint8_t, 8>& b) {
    const auto number =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(b[4]) | (std::uint32_t{b[5]} << 8) |
                                  (std::uint32_t{b[6]} << 16) | (std::uint32_t{b[7]} << 24));
    std::string digits = std::to_string(number);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    if (digits.size() > 5) digits.clear();
    std::string text;
    text += static_cast<char>(b[0]);
    text += static_cast<char>(b[1]);
    return text + std::to_string(b[3] + 2000) + " " + digits;
}

}  // namespace spiro::device
