#pragma once
// The factory tool's logic: composing a serial number in either of the two EEPROM layouts (bytes 70..77),
// the access word that reveals the full reset, and the full reset itself (EEPROM cleared, serial written,
// default calibration written). The factory window shows and edits the texts; everything here is plain.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "device/calibration_memory.h"
#include "device/device_state.h"

namespace spiro::device {

using SerialBytes = std::array<std::uint8_t, 8>;

// The texts of the serial edits.
struct SerialEdits {
    // Edit2 .. Edit9: four high bytes, year - 2000, month, day, increment.
    std::array<std::string, 8> regular{"0", "0", "0", "0", "0", "0", "0", "0"};
    // The second format: Edit1 type letters, Edit10 year, Edit11 number.
    std::string type = "SO";
    std::string year = "2013";
    std::string number = "00001";
};

struct CalendarDate {
    int year = 2000, month = 1, day = 1;
};

// "Serial": the increment goes one up (256 wraps to 0) and the regular edits take today's date (year
// clamped to 2000..2255, month to at most 12, day to at most 31) with zero high bytes.
void press_serial(std::int32_t& control_clicks, const CalendarDate& today, SerialEdits& edits);

// An edit's integer: optional blanks around an optional "-" and decimal digits within 32 bits.
std::optional<std::int32_t> edit_integer(std::string_view text);

// Bytes 70..77 of the regular format: increment, day, month, year - 2000, then Edit5, Edit4, Edit3, Edit2,
// each the low byte of its edit. Nothing when an edit is not an integer.
std::optional<SerialBytes> regular_serial(const SerialEdits& edits);

// Bytes 70..77 of the second format: the two type letters (0 for a missing letter), 0, the year - 2000
// (low byte), the number as a little-endian int32. Nothing when the year or number is not an integer.
std::optional<SerialBytes> second_format_serial(const SerialEdits& edits);

// Sixteen upper-case hexadecimal digits in address order.
std::string serial_hex(const SerialBytes& bytes);

// True only when an access word is configured (not empty) and `entry` (already trimmed) equals it exactly.
bool access_word_matches(std::string_view entry, const std::optional<std::string>& access_word);

// Stores a serial in the program's copy and writes it to EEPROM 70..77 (sixty-five-byte devices only).
void write_serial(CalibrationMemory& memory, DeviceState& state, std::uint8_t hardware_version,
                  const SerialBytes& serial);

// The full reset: on a sixty-five-byte device EEPROM 0..254 cleared and the regular serial written; on every
// generation both calibration sets := the built-in default set, written. `progress` receives "10%" ... "80%".
void full_reset(CalibrationMemory& memory, DeviceState& state, std::uint8_t hardware_version,
                const SerialBytes& serial, const std::function<void(const std::string&)>& progress);

}  // namespace spiro::device
