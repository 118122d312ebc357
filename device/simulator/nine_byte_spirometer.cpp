/*
 * Handles the nine-byte spirometer's commands over its sectors and banks. handle() matches each
 * output report against the fixed command layouts and passes bank and sector commands on.
 * bank_command fills or answers banks, and sector_command moves eight bytes between banks and a
 * sector. serial_pending_ ties the serial request to the bank reads that follow it. Replies go out
 * through send_reply and samples through stream_report.
 */
#include "device/simulator/nine_byte_spirometer.h"

#include <algorithm>

#include "device/simulator/sample_encoding.h"

namespace spiro::device::simulator {
namespace {

constexpr std::uint8_t kStream = 0x20;
constexpr std::uint8_t kSerial = 0xC5;
constexpr std::uint8_t kBank = 0xA1;
constexpr std::uint8_t kSectorWrite = 0xE1;
constexpr std::uint8_t kSectorRead = 0xD1;
constexpr std::uint8_t kReplyMarker = 0xA1;
constexpr std::uint8_t kPlainReply = 0x01;
constexpr std::uint8_t kSectorMagic = 0x33;
constexpr std::array<std::uint8_t, 4> kBankReadMagic = {0x16, 0x17, 0x18, 0x19};

bool all_zero(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

NineByteSpirometer::NineByteSpirometer(SpirometerProfile profile)
    : SimulatedSpirometer(std::move(profile)), sectors_(kSectorCount), serial_(this->profile().serial) {
    for (auto& s : sectors_) s.fill(0xFF);
    const CalibrationSet defaults = default_calibration_set();
    for (const int number : {60, 61}) {
        Sector& s = sector(number);
        // Zeroes the first 88 bytes: the 80-byte block then goes over the first 80, leaving eight
        // zero bytes after it and FF beyond.
        std::fill(s.begin(), s.begin() + 88, 0);
        store_sector_block(s, defaults);
    }
}

SimulatedSpirometer::Handled NineByteSpirometer::handle(milliseconds now, std::span<const std::uint8_t> r) {
    // A report of any other length is not recognised and gets an empty Handled.
    if (r.size() != kReportLength) return {};
    const auto rest = [&](std::size_t first) { return r.subspan(first); };
    // Every trailing byte must be zero, so a report with stray bytes is not taken as this command.
    if (r[1] == kStream && all_zero(rest(2))) {
        start_streaming(now);
        return {Command::old_stream, true};
    }
    if (r[1] == kSerial && r[2] == kSerial && all_zero(rest(3))) {
        serial_pending_ = true;
        return {Command::old_serial, true};
    }
    if (r[1] == kBank && r[2] == 0x01 && r[3] == 0x00) return bank_command(now, r);
    if (r[1] == kSectorWrite) return sector_command(r, true);
    if (r[1] == kSectorRead) return sector_command(r, false);
    return {};
}

SimulatedSpirometer::Handled NineByteSpirometer::bank_command(milliseconds now,
                                                              std::span<const std::uint8_t> r) {
    const int bank_number = r[4];
    // Host fill: data bytes r[5..8] go into the bank in the order received.
    if (bank_number == 4 || bank_number == 5) {
        std::copy_n(r.begin() + 5, 4, bank_slot(bank_number).begin());
        return {Command::old_bank_fill, true};
    }
    // A read needs the fixed bytes at r[5..8] and only banks 2 or 3; other bank numbers are not
    // recognised.
    if ((bank_number != 2 && bank_number != 3) ||
        !std::equal(kBankReadMagic.begin(), kBankReadMagic.end(), r.begin() + 5)) {
        return {};
    }
    std::array<std::uint8_t, 4> data = bank_slot(bank_number);
    std::uint8_t kind = kPlainReply;
    if (serial_pending_) {
        // Bank 2 carries serial bytes 7..4, bank 3 serial bytes 3..0.
        const std::size_t top = bank_number == 2 ? 7 : 3;
        // For serial s0..s7, bank 2 answers s7 s6 s5 s4 and bank 3 answers s3 s2 s1 s0.
        for (std::size_t j = 0; j < 4; ++j) data[j] = serial_[top - j];
        kind = kSerial;
        // Only the bank 3 read ends the serial answer, so reading bank 2 twice gives the high half
        // twice.
        if (bank_number == 3) serial_pending_ = false;
    }
    // A fault setting can replace the marker byte.
    std::vector<std::uint8_t> reply = {faults().reply_marker.value_or(kReplyMarker), kind,
                                       static_cast<std::uint8_t>(bank_number), 0x00};
    reply.insert(reply.end(), data.begin(), data.end());
    send_reply(now, std::move(reply));
    return {Command::old_bank_read, true};
}

SimulatedSpirometer::Handled NineByteSpirometer::sector_command(std::span<const std::uint8_t> r, bool write) {
    const Command command = write ? Command::old_sector_write : Command::old_sector_read;
    const bool magic =
        r[4] == 0x04 && std::all_of(r.begin() + 5, r.end(), [](std::uint8_t b) { return b == kSectorMagic; });
    if (!magic) return {};
    // Offsets are multiples of 8, at most 248, so offset + 7 stays inside the 256-byte sector.
    const std::size_t offset = r[3];
    // The command is recognised but refused: it is named, with false.
    if (offset % 8 != 0) return {command, false};
    Sector& s = sector(r[2]);
    // Writes take the host-filled banks 4 and 5; reads fill banks 2 and 3 for the bank reads that
    // follow.
    auto& high = bank_slot(write ? 4 : 2);  // chunk bytes 7..4
    auto& low = bank_slot(write ? 5 : 3);   // chunk bytes 3..0
    for (std::size_t j = 0; j < 4; ++j) {
        if (write) {
            // Bank 4 holds c7 c6 c5 c4, so high[0] lands at offset + 7 and the chunk lies as
            // c0..c7 at offset..offset + 7.
            s[offset + 7 - j] = high[j];
            s[offset + 3 - j] = low[j];
        } else {
            high[j] = s[offset + 7 - j];
            low[j] = s[offset + 3 - j];
        }
    }
    // Reports the eight changed bytes at an address across all sectors: sector 61 at offset 16 is
    // 61 × 256 + 16 = 15632.
    if (write) memory_written("sectors", static_cast<std::size_t>(r[2]) * 256 + offset, 8);
    // A sector read cancels a pending serial answer, so the next bank reads return the loaded
    // data.
    if (!write) serial_pending_ = false;
    return {command, true};
}

std::span<std::uint8_t> NineByteSpirometer::memory_page(std::string_view name, std::size_t page) {
    // Any other memory name or an out-of-range page gives an empty span.
    if (name != "sectors" || page >= sectors_.size()) return {};
    return sectors_[page];
}

std::size_t NineByteSpirometer::stream_report(const std::array<int, 4>& counts, bool,
                                              std::span<std::uint8_t, kMaxReportData> data) const {
    // Eight data bytes hold four samples of two bytes each.
    static_assert(kReportLength - 1 == 2 * 4);
    std::size_t length = 0;
    for (const int count : counts) {
        const auto pair = encode_sample(count, faults().sample_top_bits);
        data[length++] = pair[0];
        data[length++] = pair[1];
    }
    return length;
}

}  // namespace spiro::device::simulator
