/*
 * Reads and writes length-prefixed strings, little-endian 32-bit integers and day-month-year dates
 * in the spirometer's memory. On the sixty-five-byte device this goes through the EEPROM and flash
 * images in DeviceMemory; on the nine-byte device it goes through sector reads and writes. Writers
 * fill a write image or sector buffer and then issue the write command. EEPROM readers decode the
 * image already read, with no device command, while flash and sector readers issue a read first
 * and then decode the buffer. Dates are clamped when written and when read, and a read date is
 * returned only when it exists in the calendar.
 */
#include "device/field_codecs.h"

#include <algorithm>
#include <string>

#include "device/command_layouts.h"
#include "device/memory_chunks.h"

namespace spiro::device {
namespace {

constexpr int kDateBytes = 4;
constexpr int kIntegerBytes = 4;
constexpr int kSectorReadLength = 8;

template <std::size_t N>
bool fits(const std::array<std::uint8_t, N>&, int at, int length) {
    // The sum is taken in size_t: at 250 with length 8 on a 256-byte image gives 258, which is
    // rejected, and negative arguments are rejected first.
    return at >= 0 && length >= 0 && static_cast<std::size_t>(at) + static_cast<std::size_t>(length) <= N;
}

template <std::size_t N>
void put_int32(std::array<std::uint8_t, N>& bytes, int at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    // The lowest byte goes first, so 0x12345678 is stored as 78 56 34 12. get_int32 reverses this,
    // and FF FF FF FF reads back as -1.
    for (int i = 0; i < kIntegerBytes; ++i) bytes[static_cast<std::size_t>(at + i)] = (v >> (8 * i)) & 0xFF;
}

template <std::size_t N>
std::int32_t get_int32(const std::array<std::uint8_t, N>& bytes, int at) {
    std::uint32_t v = 0;
    for (int i = 0; i < kIntegerBytes; ++i)
        v |= std::uint32_t{bytes[static_cast<std::size_t>(at + i)]} << (8 * i);
    return static_cast<std::int32_t>(v);
}

template <std::size_t N>
void put_date(std::array<std::uint8_t, N>& bytes, int at, const DeviceDate& d) {
    const auto i = static_cast<std::size_t>(at);
    // The layout is day, month, then the year low byte and high byte: 2024-01-09 is stored as 09
    // 01 E8 07.
    bytes[i] = static_cast<std::uint8_t>(d.day);
    bytes[i + 1] = static_cast<std::uint8_t>(d.month);
    bytes[i + 2] = static_cast<std::uint8_t>(d.year & 0xFF);
    bytes[i + 3] = static_cast<std::uint8_t>((d.year >> 8) & 0xFF);
}

template <std::size_t N>
DeviceDate get_date(const std::array<std::uint8_t, N>& bytes, int at) {
    const auto i = static_cast<std::size_t>(at);
    return {bytes[i + 2] | (bytes[i + 3] << 8), bytes[i + 1], bytes[i]};
}

std::string date_parts_text(const DeviceDate& d) {
    return std::to_string(d.year) + " " + std::to_string(d.month) + " " + std::to_string(d.day);
}

std::optional<DeviceDate> existing(const DeviceDate& d) {
    // Fields can be in range and still name no day, such as 2023-02-31; such dates give nothing.
    if (!date_exists(d)) return std::nullopt;
    return d;
}

// One sector read of `length` bytes from the start of the sector into a cleared read buffer.
void read_sector_start(DeviceCommands& commands, int sector, int length) {
    commands.memory().sector_read_length = 0;
    commands.read_data(sector, length);
}

std::string read_pic_string_once(DeviceCommands& commands, int sector) {
    const DeviceMemory& m = commands.memory();
    // The first read of eight bytes gives the length in byte 0, and byte 1 must be 0. The second
    // read takes that length plus the two header bytes, and the text follows the header. `m`
    // refers to the same memory the commands fill, so it shows each read's bytes.
    read_sector_start(commands, sector, kSectorReadLength);
    commands.time().sleep(kNineByteWait);
    commands.time().process_events();
    const int length = std::min<int>(m.sector_read_buffer[0], kMaxSectorText);
    if (m.sector_read_buffer[1] != 0) return {};
    read_sector_start(commands, sector, length + 2);
    commands.time().sleep(kNineByteWait);
    commands.time().process_events();
    if (length == 0) return {};
    const auto first = m.sector_read_buffer.begin() + 2;
    return std::string(first, first + length);
}

}  // namespace

bool date_exists(const DeviceDate& d) {
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    // Gregorian leap years: 2024 and 2000 are leap years, 1900 is not, so 2024-02-29 exists and
    // 2023-02-29 does not.
    const int days = d.month == 2 && leap ? 29 : kDays[d.month - 1];
    return d.day <= days;
}

DeviceDate clamp_date_for_write(const DeviceDate& d) {
    // Each field is clamped on its own, so the result need not exist: 2023-02-31 passes through
    // unchanged.
    return {std::clamp(d.year, 2000, 2999), std::clamp(d.month, 1, 12), std::clamp(d.day, 1, 31)};
}

// ---- Sixty-five-byte device ----

std::optional<std::string> ee_read_pic_string(const DeviceMemory& memory, int address) {
    const auto& image = memory.ee_read_image;
    if (!fits(image, address, 1)) return std::nullopt;
    const int length = image[static_cast<std::size_t>(address)];
    // The byte at `address` is the length. A zero length, one over kMaxEepromText, or text running
    // past the image end gives nothing.
    if (length == 0 || length > kMaxEepromText || !fits(image, address + 1, length)) return std::nullopt;
    const auto first = image.begin() + address + 1;
    return std::string(first, first + length);
}

void ee_write_pic_string(DeviceCommands& commands, int address, std::string_view text) {
    const int length = static_cast<int>(text.size());
    // The written length includes the prefix byte. Texts over 255 bytes, or a range outside
    // EEPROM, write nothing.
    if (length > 255 || !eeprom_range_ok(address, length + 1)) return;
    DeviceMemory& m = commands.memory();
    // Both images take the text, so a later ee_read_pic_string returns it without reading the
    // device again.
    for (auto* image : {&m.ee_write_image, &m.ee_read_image}) {
        (*image)[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(length);
        std::copy(text.begin(), text.end(), image->begin() + address + 1);
    }
    commands.h_write_eeprom(address, length + 1);
}

std::optional<std::string> ff_read_pic_string(DeviceCommands& commands, int address) {
    commands.h_read_flash(address, kMaxPayload);
    const auto& image = commands.memory().ff_read_image;
    // The offset is the address modulo 256, kept non-negative: 300 gives 44 and -1 gives 255.
    const int at = ((address % 256) + 256) % 256;
    const int length = image[static_cast<std::size_t>(at)];
    if (length == 0 || length > kMaxFlashText) return std::nullopt;
    const auto first = image.begin() + at + 1;
    return std::string(first, first + length);
}

void ff_write_pic_string(DeviceCommands& commands, int address, std::string_view text) {
    // Texts longer than 255 are cut to 255 so the length fits the prefix byte. The image is filled
    // from its start, whatever the address.
    const auto length = static_cast<int>(std::min<std::size_t>(text.size(), 255));
    auto& image = commands.memory().ff_write_image;
    image[0] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, image.begin() + 1);
    commands.h_write_flash(address, length + 1);
}

void ee_write_pic_date(DeviceCommands& commands, int address, const DeviceDate& date) {
    // An address range outside EEPROM writes nothing.
    if (!eeprom_range_ok(address, kDateBytes)) return;
    put_date(commands.memory().ee_write_image, address, clamp_date_for_write(date));
    commands.h_write_eeprom(address, kDateBytes);
}

std::optional<DeviceDate> ee_read_pic_date(const DeviceMemory& memory, CommsLog& comms, int address) {
    if (!fits(memory.ee_read_image, address, kDateBytes)) return std::nullopt;
    DeviceDate d = get_date(memory.ee_read_image, address);
    // The clamped date is what is logged and checked. For example, year 2024, month 13 and day 0
    // become 2024-12-01.
    d.year = std::clamp(d.year, 2000, 2999);
    d.month = std::clamp(d.month, 1, 12);
    d.day = std::clamp(d.day, 1, 31);
    comms.add_line("ee_read_pic_data: " + date_parts_text(d));
    return existing(d);
}

void ee_write_pic_longint(DeviceCommands& commands, int address, std::int32_t value) {
    if (!eeprom_range_ok(address, kIntegerBytes)) return;
    put_int32(commands.memory().ee_write_image, address, value);
    commands.time().process_events();
    commands.h_write_eeprom(address, kIntegerBytes);
}

std::int32_t ee_read_pic_longint(const DeviceMemory& memory, int address) {
    // An address outside the image gives 0, the same as a stored 0.
    if (!fits(memory.ee_read_image, address, kIntegerBytes)) return 0;
    return get_int32(memory.ee_read_image, address);
}

// ---- Nine-byte device sectors ----

void write_pic_string(DeviceCommands& commands, int sector, std::string_view text) {
    const auto length = static_cast<int>(std::min<std::size_t>(text.size(), kMaxSectorText));
    auto& buffer = commands.memory().sector_write_buffer;
    // Byte 1 is set to 0 because read_pic_string_once returns an empty text when that byte is not
    // 0. Text is cut to kMaxSectorText.
    buffer[0] = static_cast<std::uint8_t>(length);
    buffer[1] = 0;
    std::copy_n(text.begin(), length, buffer.begin() + 2);
    commands.write_data(sector, length + 2);
}

std::string read_pic_string(DeviceCommands& commands, int sector) {
    std::string text;
    // At most kSectorTextReads attempts are made, stopping at the first text that differs from
    // kUnreadSectorText. After the last attempt, whatever was read is returned.
    for (int read = 0; read < kSectorTextReads; ++read) {
        text = read_pic_string_once(commands, sector);
        if (text != kUnreadSectorText) break;
    }
    return text;
}

void write_pic_longint(DeviceCommands& commands, int sector, std::int32_t value) {
    put_int32(commands.memory().sector_write_buffer, 0, value);
    commands.write_data(sector, kIntegerBytes);
    commands.time().process_events();
    commands.time().sleep(kNineByteWait);
}

std::int32_t read_pic_longint(DeviceCommands& commands, int sector) {
    read_sector_start(commands, sector, kSectorReadLength);
    commands.time().sleep(kNineByteWait);
    commands.time().process_events();
    return get_int32(commands.memory().sector_read_buffer, 0);
}

void write_pic_date(DeviceCommands& commands, int sector, const DeviceDate& date) {
    put_date(commands.memory().sector_write_buffer, 0, clamp_date_for_write(date));
    // Eight bytes are written, of which the date fills the first four.
    commands.write_data(sector, kSectorReadLength);
    commands.time().process_events();
    commands.time().sleep(kNineByteWait);
}

std::optional<DeviceDate> read_pic_date(DeviceCommands& commands, int sector) {
    read_sector_start(commands, sector, kSectorReadLength);
    commands.time().process_events();
    commands.time().sleep(kNineByteWait);
    const DeviceDate read = get_date(commands.memory().sector_read_buffer, 0);
    commands.comms().add_line(std::to_string(sector) + "  " + date_parts_text(read));
    DeviceDate d = read;
    // Out-of-range fields are replaced rather than clamped at the edge: a year of 3000 or more
    // becomes 2100, and a day of 32 or more becomes 28.
    if (d.year < 2000) d.year = 2000;
    if (d.year >= 3000) d.year = 2100;
    if (d.month == 0) d.month = 1;
    if (d.month > 12) d.month = 12;
    if (d.day == 0) d.day = 1;
    if (d.day >= 32) d.day = 28;
    // sector_date_valid becomes 1 when any field was replaced and 0 when the read date stood as it
    // was.
    commands.memory().sector_date_valid = d == read ? 0 : 1;
    return existing(d);
}

}  // namespace spiro::device
