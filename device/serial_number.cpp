#include "device/serial_number.h"

#include <fmt/format.h>

#include "device/memory_map.h"

namespace spiro::device {
namespace {

constexpr int kSerialDateByte = 3;
constexpr int kSerialNumberLow = 6;
constexpr int kSerialNumberHigh = 7;
constexpr std::size_t kDisplayGroup = 4;
constexpr std::size_t kSerialDigits = 16;

// Whether a byte is a character that can be shown and printed: not a control code (00 to 1F, 7F) and not
// one of the five codes Windows-1252 leaves undefined (they read as control codes too).
bool printable(std::uint8_t b) {
    return b >= 0x20 && b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D;
}

}  // namespace

std::string byte_to_hex(std::uint8_t b) {
    return fmt::format("{:02X}", b);
}

std::string data_to_hex(std::span<const std::uint8_t> data) {
    std::string text;
    for (auto it = data.rbegin(); it != data.rend(); ++it) text += byte_to_hex(*it);
    return text;
}

void ee_get_serial(DeviceMemory& memory) {
    DeviceSerial& s = memory.serial;
    s.device_serial_hex.clear();
    for (int i = 0; i < memory_map::kSerialBytes; ++i) {
        const std::uint8_t b = memory.ee_read_image[static_cast<std::size_t>(memory_map::kSerial + i)];
        s.device_serial_bytes[static_cast<std::size_t>(i)] = b;
        s.device_serial_hex += byte_to_hex(b);
    }
    s.device_serial_date = s.device_serial_bytes[kSerialDateByte];
    s.device_serial_number =
        s.device_serial_bytes[kSerialNumberLow] + s.device_serial_bytes[kSerialNumberHigh] * 256;
}

void store_serial_reply(DeviceSerial& serial, std::uint8_t bank, std::span<const std::uint8_t, 4> data) {
    if (bank != 2 && bank != 3) return;
    const std::size_t top = bank == 2 ? 7 : 3;
    for (std::size_t j = 0; j < 4; ++j) serial.device_serial_bytes[top - j] = data[j];
    serial.device_serial_number = serial.device_serial_bytes[0] * 256 + serial.device_serial_bytes[1];
    if (bank == 2) serial.device_serial_hex.clear();
    // Further bank-3 replies without a new bank-2 reply do not make the text grow.
    if (serial.device_serial_hex.size() >= kSerialDigits) return;
    for (const std::uint8_t b : data) serial.device_serial_hex += fmt::format("{:02x}", b);
}

std::string serial_display_text(const std::string& device_serial_hex) {
    std::string text;
    for (std::size_t i = 0; i < device_serial_hex.size(); i += kDisplayGroup) {
        if (i > 0) text += '-';
        text += device_serial_hex.substr(i, kDisplayGroup);
    }
    return text;
}

std::string find_new_cumbra_serial(const std::array<std::uint8_t, 8>& bytes) {
    std::string text;
    // Bytes 0 and 1 are letters on a device serialised in this format; any other device may hold anything
    // there (the nine-byte device keeps its serial number in them), and that text goes into consultation
    // files and onto the report: a byte that is no printable character gives no character.
    for (std::size_t i = 0; i < 2; ++i) {
        if (printable(bytes[i])) text += static_cast<char>(bytes[i]);
    }
    text += std::to_string(bytes[3] + 2000);
    text += ' ';
    const std::uint32_t raw =
        static_cast<std::uint32_t>(bytes[4]) | (static_cast<std::uint32_t>(bytes[5]) << 8) |
        (static_cast<std::uint32_t>(bytes[6]) << 16) | (static_cast<std::uint32_t>(bytes[7]) << 24);
    std::string number = std::to_string(static_cast<std::int32_t>(raw));
    if (number.size() > 5) return text;  // too long: left out
    if (number.size() < 5) number.insert(0, 5 - number.size(), '0');
    return text + number;
}

}  // namespace spiro::device
