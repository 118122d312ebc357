/*
 * Turns the factory window's edit texts into serial-number bytes and writes them to the
 * spirometer. It also runs the full reset. press_serial fills the regular edits, and
 * regular_serial or second_format_serial turn the edits into eight bytes. write_serial stores
 * those bytes, and full_reset stores them after clearing EEPROM, then writes the default
 * calibration. Only sixty-five-byte devices get the EEPROM writes made here; the calibration
 * writer receives the hardware version itself.
 */
#include "device/factory_tool.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/hardware_generation.h"
#include "device/calibration_transfer.h"
#include "device/memory_map.h"
#include "device/serial_number.h"

namespace spiro::device {

namespace {

constexpr int kResetBytes = 255;  // EEPROM addresses 0..254 are cleared
constexpr std::int32_t kIncrementWrap = 256;

std::uint8_t low_byte(std::int32_t value) {
    // The value is cast to unsigned before masking, so a negative value keeps its low byte: -1
    // gives 0xFF and 300 gives 44.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFF);
}

}  // namespace

void press_serial(std::int32_t& control_clicks, const CalendarDate& today, SerialEdits& edits) {
    // 2024 gives 24, and years past 2255 give 255, which still fits a byte. Month and day are
    // capped only from above.
    const int year = std::clamp(today.year, 2000, 2255) - 2000;
    const int month = std::min(today.month, 12);
    const int day = std::min(today.day, 31);
    control_clicks += 1;
    // After 255 the count goes back to 0, so the increment edit always fits one byte.
    if (control_clicks >= kIncrementWrap) control_clicks = 0;
    edits.regular = {"0",
                     "0",
                     "0",
                     "0",
                     std::to_string(year),
                     std::to_string(month),
                     std::to_string(day),
                     std::to_string(control_clicks)};
}

// Only blanks are trimmed. from_chars takes a leading "-" but not "+". The end-pointer check
// rejects trailing text such as "12a", and out-of-range values report an error, so both give
// nothing.
std::optional<std::int32_t> edit_integer(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<SerialBytes> regular_serial(const SerialEdits& edits) {
    std::array<std::int32_t, 8> v{};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto value = edit_integer(edits.regular[i]);
        // A single edit that is not an integer makes the whole serial unavailable; no partial
        // bytes are returned.
        if (!value) return std::nullopt;
        v[i] = *value;
    }
    // Edit2..Edit5 are v[0..3], year v[4], month v[5], day v[6], increment v[7].
    return SerialBytes{low_byte(v[7]), low_byte(v[6]), low_byte(v[5]), low_byte(v[4]),
                       low_byte(v[3]), low_byte(v[2]), low_byte(v[1]), low_byte(v[0])};
}

std::optional<SerialBytes> second_format_serial(const SerialEdits& edits) {
    const auto year = edit_integer(edits.year);
    const auto number = edit_integer(edits.number);
    if (!year || !number) return std::nullopt;
    const auto letter = [&](std::size_t i) {
        return i < edits.type.size() ? static_cast<std::uint8_t>(edits.type[i]) : std::uint8_t{0};
    };
    // The number goes through unsigned, least significant byte first: 1 gives 01 00 00 00. Year
    // 2013 gives 13.
    const auto n = static_cast<std::uint32_t>(*number);
    return SerialBytes{letter(0),
                       letter(1),
                       0,
                       low_byte(*year - 2000),
                       static_cast<std::uint8_t>(n & 0xFF),
                       static_cast<std::uint8_t>((n >> 8) & 0xFF),
                       static_cast<std::uint8_t>((n >> 16) & 0xFF),
                       static_cast<std::uint8_t>((n >> 24) & 0xFF)};
}

std::string serial_hex(const SerialBytes& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) text += byte_to_hex(b);
    return text;
}

bool access_word_matches(std::string_view entry, const std::optional<std::string>& access_word) {
    // An empty configured word never matches, so an empty entry cannot open the reset.
    return access_word && !access_word->empty() && entry == *access_word;
}

void write_serial(CalibrationMemory& memory, DeviceState& state, std::uint8_t hardware_version,
                  const SerialBytes& serial) {
    // On other generations nothing is stored in the program's copy and nothing is written.
    if (hardware_version != core::kSixtyFiveByteGeneration) return;
    state.memory.serial.device_serial_bytes = serial;
    state.memory.serial.device_serial_hex = serial_hex(serial);
    memory.write_eeprom(memory_map::kSerial, serial, false);
}

void full_reset(CalibrationMemory& memory, DeviceState& state, std::uint8_t hardware_version,
                const SerialBytes& serial, const std::function<void(const std::string&)>& progress) {
    const auto say = [&](const char* text) {
        // An empty progress function is skipped, so callers may pass none.
        if (progress) progress(text);
    };
    say("10%");
    // The program's write image is zeroed together with device bytes 0..254.
    if (hardware_version == core::kSixtyFiveByteGeneration) {
        std::fill(state.memory.ee_write_image.begin(), state.memory.ee_write_image.end(), 0);
        const std::vector<std::uint8_t> zeros(kResetBytes, 0);
        memory.write_eeprom(0, zeros, false);
    }
    say("20%");
    say("30%");
    // The serial is written after the clear, so it is not erased by it. The progress texts appear
    // in the same order on every generation.
    write_serial(memory, state, hardware_version, serial);
    say("40%");
    say("50%");
    write_absolute_calibration(memory, state, hardware_version);
    say("60%");
    say("80%");
}

}  // namespace spiro::device
