/*
 * Simulates a spirometer that talks in 65-byte reports. handle sorts each incoming report by byte
 * 1: control reports only record the LED or charge-rate state, and requests read or write the
 * EEPROM, radio-base or flash images and send replies built by reply. Replies and stream reports
 * fill a 64-byte data vector in which report byte k sits at index k − 1, leaving out the report
 * id. The constructor gives the memory images their factory contents before streaming starts, and
 * memory_page exposes them in pages. A request whose fields do not fit returns its command marked
 * unhandled and leaves memory untouched.
 */
#include "device/simulator/sixty_five_byte_spirometer.h"

#include <algorithm>

#include "device/simulator/sample_encoding.h"

namespace spiro::device::simulator {
namespace {

// Report byte positions (report id = byte 0).
constexpr std::size_t kStatusByte = 1;
constexpr std::size_t kCodeByte = 2;
// The four samples take two bytes each and fill report bytes 7..14, just before the payload that
// starts at byte 15.
constexpr std::size_t kFirstSampleByte = 7;
constexpr std::size_t kPayloadByte = 15;
constexpr std::size_t kRadioBasePayloadByte = 16;
constexpr std::size_t kPayloadRoom = 50;    // report bytes 15..64
constexpr std::size_t kRadioBaseRoom = 10;  // report bytes 16..25
constexpr std::uint8_t kReplyStatus = 0x01;
constexpr std::uint8_t kStatusReport = 0xC8;
constexpr std::uint8_t kChargeMarker = 0x81;
// A flash request's block field must be a multiple of this size, and its offset plus count must
// stay inside the block.
constexpr std::size_t kBlockSize = 64;

// These are the values of report byte 2 in a request; request() leaves codes 6 to 8 and every
// other value unanswered.
enum RequestCode : std::uint8_t {
    kFlashRead = 1,
    kFlashWrite = 2,
    kEepromRead = 3,
    kEepromWrite = 4,
    kTemperatureRead = 5,
    kPixelWrite = 9,
};

}  // namespace

// Both EEPROM images and the whole 64 KiB flash start erased at 0xFF. A model without memory keeps
// them that way, and only the radio model gets a factory radio base. The same default calibration
// set is passed for both set arguments of layout A.
SixtyFiveByteSpirometer::SixtyFiveByteSpirometer(SpirometerProfile profile)
    : SimulatedSpirometer(std::move(profile)), flash_(kFlashSize, 0xFF) {
    eeprom_.fill(0xFF);
    radio_base_.fill(0xFF);
    if (this->profile().has_memory) {
        const CalibrationSet defaults = default_calibration_set();
        store_layout_a(eeprom_, defaults, defaults);
        store_calibration_climate(eeprom_, 760, 22, 40);
        store_serial(eeprom_, this->profile().serial);
        store_motion_offsets(eeprom_, 0, 0, 0);
        if (this->profile().radio) store_radio_base(radio_base_, defaults, defaults, this->profile().serial);
    }
    stream_from_attach();
}

SimulatedSpirometer::Handled SixtyFiveByteSpirometer::handle(milliseconds now,
                                                             std::span<const std::uint8_t> report) {
    // A report of any other length, or one whose byte 1 is neither 0x00 nor 0x01, returns a
    // default Handled, the same as an unrecognised request code.
    if (report.size() != kReportLength) return {};
    if (report[kStatusByte] == 0x00) return control(report);
    if (report[kStatusByte] == 0x01) return request(now, report);
    return {};
}

SimulatedSpirometer::Handled SixtyFiveByteSpirometer::control(std::span<const std::uint8_t> r) {
    // Byte 2 picks the control. 0x04 starts version 4 without reading the other bytes, 0x00 goes
    // on to the charge and LED checks, and any other value is unrecognised.
    if (r[kCodeByte] == 0x04) return {Command::start_v4, true};
    if (r[kCodeByte] != 0x00) return {};
    const bool charge = r[30] == kChargeMarker && r[31] == kChargeMarker;
    const bool led = (r[22] & 0x80) != 0;
    // When both markers are present, both settings are stored, but the returned command names only
    // one, with the charge rate ahead of the LED. For example, bytes 30 and 31 = 0x81 with byte 22
    // = 0x85 set both and report set_charge_rate.
    if (charge) charge_rate_ = {r[32], r[33]};
    if (led) led_ = r[22];
    if (charge) return {Command::set_charge_rate, true};
    if (led) return {Command::led, true};
    // With neither marker set, this is a plain control report, and it still counts as handled.
    return {Command::idle, true};
}

SimulatedSpirometer::Handled SixtyFiveByteSpirometer::request(milliseconds now,
                                                              std::span<const std::uint8_t> r) {
    // The radio-base flag only redirects EEPROM codes 3 and 4, and a model without radio ignores
    // it.
    const bool base = profile().radio && radio_base_addressed_;
    Command command = Command::unknown;
    switch (r[kCodeByte]) {
        case kEepromRead:
            command = base ? Command::radio_base_read : Command::eeprom_read;
            break;
        case kEepromWrite:
            command = base ? Command::radio_base_write : Command::eeprom_write;
            break;
        case kFlashRead:
            command = Command::flash_read;
            break;
        case kFlashWrite:
            command = Command::flash_write;
            break;
        case kTemperatureRead:
            command = Command::temperature_read;
            break;
        case kPixelWrite:
            command = Command::pixel_write;
            break;
        default:
            return {};
    }
    // A model without memory still names the command it recognised, but reports it unhandled and
    // sends no reply; this includes temperature and pixel requests.
    if (!profile().has_memory) return {command, false};

    switch (command) {
        case Command::eeprom_read:
            // Request bytes 4 and 5 carry the address and the count for both EEPROM images.
            return eeprom_read(now, eeprom_, r[4], r[5], command);
        case Command::radio_base_read:
            return eeprom_read(now, radio_base_, r[4], r[5], command);
        case Command::eeprom_write:
            return eeprom_write(eeprom_, r[4], r[5], r.subspan(kPayloadByte, kPayloadRoom), kPayloadRoom,
                                command);
        case Command::radio_base_write:
            // The radio base takes at most ten payload bytes, starting one byte later at report
            // byte 16.
            return eeprom_write(radio_base_, r[4], r[5], r.subspan(kRadioBasePayloadByte, kRadioBaseRoom),
                                kRadioBaseRoom, command);
        case Command::flash_read:
            return flash_access(now, r, false);
        case Command::flash_write:
            return flash_access(now, r, true);
        case Command::temperature_read: {
            // The temperature reply carries count 2 and address 0, with the high byte at report
            // byte 15 (data index 14) and the low byte at 16.
            auto data = reply(kTemperatureRead, 0, 0, 2, 0);
            const auto pair = sensor_temperature_pair(environment().sensor_temperature_c);
            data[kPayloadByte - 1] = pair[0];
            data[kPayloadByte] = pair[1];
            send_reply(now, std::move(data));
            return {command, true};
        }
        case Command::pixel_write:
            // A pixel write is only stored; no reply is sent.
            pixel_ = {r[20], r[21]};
            return {command, true};
        default:
            return {};
    }
}

SimulatedSpirometer::Handled SixtyFiveByteSpirometer::eeprom_read(milliseconds now, Eeprom& memory,
                                                                  std::uint8_t address, std::uint8_t count,
                                                                  Command command) {
    // A zero count is refused without a reply. A count above 50 is cut to 50 rather than refused,
    // and the radio base gets the same 50-byte cap.
    if (count == 0) return {command, false};
    const auto n = static_cast<std::uint8_t>(std::min<std::size_t>(count, kPayloadRoom));
    // The reply carries the EEPROM read code whichever image was read.
    auto data = reply(kEepromRead, 0, address, n, 0);
    // The index wraps modulo 256, so address 250 with count 10 returns bytes 250..255 followed by
    // bytes 0..3.
    for (std::size_t i = 0; i < n; ++i) data[kPayloadByte - 1 + i] = memory[(address + i) & 0xFF];
    send_reply(now, std::move(data));
    return {command, true};
}

SimulatedSpirometer::Handled SixtyFiveByteSpirometer::eeprom_write(Eeprom& memory, std::uint8_t address,
                                                                   std::uint8_t count,
                                                                   std::span<const std::uint8_t> payload,
                                                                   std::size_t room, Command command) {
    // Unlike reads, writes never wrap: for a 256-byte image, address 250 with count 10 reaches 260
    // and the whole write is refused. The check count ≤ room also keeps copy_n inside the payload
    // span, which is exactly room bytes long.
    if (count == 0 || count > room || address + count > memory.size()) return {command, false};
    std::copy_n(payload.begin(), count, memory.begin() + address);
    // memory_written is told which image changed, using the same name that memory_page accepts.
    memory_written(command == Command::radio_base_write ? "radio base" : "eeprom", address, count);
    return {command, true};
}

SimulatedSpirometer::Handled SixtyFiveByteSpirometer::flash_access(milliseconds now,
                                                                   std::span<const std::uint8_t> r,
                                                                   bool write) {
    const Command command = write ? Command::flash_write : Command::flash_read;
    const std::uint8_t page = r[3];
    const std::uint8_t block = r[4];
    const std::uint8_t count = r[5];
    const std::uint8_t offset = r[6];
    // The block must be 0, 64, 128 or 192, and the chunk must end inside that block. For example,
    // offset 60 with count 8 would end at 68 and is refused.
    if (block % kBlockSize != 0 || count == 0 || count > kPayloadRoom || offset + count > kBlockSize) {
        return {command, false};
    }
    // Page 2, block 64, offset 10 gives 2·256 + 64 + 10 = 586. The largest possible address,
    // 255·256 + 192 + 63 = 65535, stays inside the flash.
    const std::size_t address = static_cast<std::size_t>(page) * 256 + block + offset;
    if (write) {
        // Write data comes from report byte 15, and a flash write is never answered.
        std::copy_n(r.begin() + kPayloadByte, count, flash_.begin() + static_cast<std::ptrdiff_t>(address));
        memory_written("flash", address, count);
        return {command, true};
    }
    // The reply echoes the page in byte 3, the block in byte 4 and the offset in byte 6, and the
    // data goes from report byte 15.
    auto data = reply(kFlashRead, page, block, count, offset);
    std::copy_n(flash_.begin() + static_cast<std::ptrdiff_t>(address), count,
                data.begin() + (kPayloadByte - 1));
    send_reply(now, std::move(data));
    return {command, true};
}

std::span<std::uint8_t> SixtyFiveByteSpirometer::memory_page(std::string_view name, std::size_t page) {
    if (!profile().has_memory) return {};
    // The EEPROM and the radio base have only page 0 and are returned whole. Flash page p is the
    // 256-byte slice starting at p·256.
    if (name == "eeprom" && page == 0) return eeprom_;
    if (name == "radio base" && page == 0 && profile().radio) return radio_base_;
    if (name == "flash" && page < kFlashSize / 256) return std::span(flash_).subspan(page * 256, 256);
    return {};
}

std::vector<std::uint8_t> SixtyFiveByteSpirometer::reply(std::uint8_t code, std::uint8_t byte3,
                                                         std::uint8_t address, std::uint8_t count,
                                                         std::uint8_t offset) const {
    // These are 64 zeroed bytes, with report byte k at index k − 1 and the report id left out.
    std::vector<std::uint8_t> data(kReportLength - 1, 0);
    const Faults& f = faults();
    // Each fault, when set, replaces the status, code, address or count the reply would carry;
    // byte3 and offset are never overridden.
    data[0] = f.reply_status.value_or(kReplyStatus);
    data[1] = f.reply_command.value_or(code);
    data[2] = byte3;
    data[3] = f.reply_address.value_or(address);
    data[4] = f.reply_count.value_or(count);
    data[5] = offset;
    return data;
}

std::size_t SixtyFiveByteSpirometer::stream_report(const std::array<int, 4>& counts, bool status,
                                                   std::span<std::uint8_t, kMaxReportData> data) const {
    static_assert(kReportLength - 1 == kMaxReportData);
    data[kStatusByte - 1] = status ? kStatusReport : 0x00;
    const std::uint8_t top_bits = faults().sample_top_bits;
    // Count j goes into report bytes 7 + 2j and 8 + 2j, encoded with the fault's top bits.
    for (std::size_t j = 0; j < counts.size(); ++j) {
        const auto pair = encode_sample(counts[j], top_bits);
        data[kFirstSampleByte - 1 + 2 * j] = pair[0];
        data[kFirstSampleByte + 2 * j] = pair[1];
    }
    // The status fields start at report byte 15, after the samples, so the two never overlap.
    if (status) put_status_fields(environment(), data);
    // The returned length always covers every data byte, whether or not this is a status report.
    return kReportLength - 1;
}

}  // namespace spiro::device::simulator
