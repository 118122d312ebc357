/*
 * Decodes input reports into device memory, climate readings and status targets.
 * decode_idle_report splits a sixty-five-byte report by its status byte into a status part, which
 * yields climate and charge values, and a command reply. store_command_reply copies that reply
 * into the EEPROM, flash or radio-base image. decode_nine_byte_reply takes the nine-byte device's
 * replies as two bank halves and appends each completed chunk to the sector read buffer.
 */
#include "device/idle_decoder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include <fmt/format.h>

#include "core/hardware_generation.h"
#include "core/number_text.h"
#include "device/command_layouts.h"
#include "device/device_temperature.h"
#include "device/report_handler.h"
#include "device/serial_number.h"

namespace spiro::device {
namespace {

// Report bytes of the sixty-five-byte device (those the report handler shares are in report_handler.h).
constexpr int kCodeByte = 2;
constexpr int kAddressByte = 4;
constexpr int kCountByte = 5;
constexpr int kOffsetByte = 6;
constexpr int kTemperatureHighByte = 15;
constexpr int kTemperatureLowByte = 16;
constexpr int kIdlePressureByte = 17;
constexpr int kIdleHumidityByte = 19;
constexpr int kChargeHighByte = 25;
constexpr int kChargeLowByte = 26;
constexpr int kLinkByte = 31;

constexpr double kIdleMmHgPerKpa = 7.5;
constexpr double kHpaPerMmHg = 1.3328;
constexpr double kLowestTemperature = 4;  // readings at or below it are not taken

constexpr int kNineByteReplyLength = 8;

// k counts report bytes from 1. A byte past the report, or k = 0 (the index wraps), reads as 0, so
// short reports decode as zeros.
std::uint8_t idle_byte(std::span<const std::uint8_t> data, int k) {
    const auto index = static_cast<std::size_t>(k - 1);
    return index < data.size() ? data[index] : 0;
}

void decode_humidity(ClimateReadings& c, std::uint8_t humidity_byte) {
    const double mean = add_humidity_byte(c, humidity_byte);
    // The mean percentage is truncated toward zero, so 45.9 gives 45.
    c.weather_humidity = static_cast<std::int32_t>(std::trunc(humidity_percent(mean)));
}

void decode_pressure(ClimateReadings& c, std::uint8_t pressure_byte) {
    c.weather_pressure_kpa = pressure_kpa(pressure_byte);
    add_pressure_mmhg(c, c.weather_pressure_kpa * kIdleMmHgPerKpa);
    // The value is taken from weather_pressure as it stands after add_pressure_mmhg, not directly
    // from the kPa reading: 750 gives 750 × 1.3328 + 0.5 = 1000.1, stored as 1000.
    c.weather_pressure_kpa10 = std::trunc(c.weather_pressure * kHpaPerMmHg + 0.5);
}

void decode_temperature(ClimateReadings& c, StatusReportTargets& s, std::span<const std::uint8_t> data) {
    const double t = sensor_temperature_celsius(idle_byte(data, kTemperatureHighByte),
                                                idle_byte(data, kTemperatureLowByte));
    s.ir_temp1_raw = idle_byte(data, kIrTemp1HighByte) * 255 + idle_byte(data, kIrTemp1HighByte + 1);
    s.ir_temp1 = ir_temperature(s.ir_temp1_raw);
    s.ir_temp2_raw = idle_byte(data, kIrTemp2HighByte) * 255 + idle_byte(data, kIrTemp2HighByte + 1);
    s.ir_temp2 = ir_temperature(s.ir_temp2_raw);

    // The newest entry keeps the previous reading when neither sensor gives one above 4 °C; the infrared
    // sensor wins over the board sensor.
    double value = c.weather_temp_ring.back();
    bool taken = false;
    // Order matters: with the board at 22 and the infrared sensor at 36, the value ends at 36;
    // with the infrared sensor at 3, 22 is kept.
    if (t > kLowestTemperature) value = t, taken = true;
    if (s.ir_temp2 > kLowestTemperature) value = s.ir_temp2, taken = true;
    // The flag passed is false only while nothing was taken and no entry has been filled yet.
    s.weather_temperature = add_temperature(c, value, taken || c.weather_temp_filled > 0);
}

void decode_status_report(IdleDecoderContext& context, std::span<const std::uint8_t> data) {
    ClimateReadings& c = context.climate;
    StatusReportTargets& s = context.status;
    s.device_status = idle_byte(data, kStatusByte) & kStatusReportBits;
    s.device_status2 = idle_byte(data, kLinkByte);
    // Set here after decode_idle_report has cleared it, so it is 1 only when a status report was
    // decoded.
    c.climate_valid = 1;
    decode_humidity(c, idle_byte(data, kIdleHumidityByte));
    decode_pressure(c, idle_byte(data, kIdlePressureByte));
    decode_temperature(c, s, data);
    // The readout text is built only from the first status report and stays until
    // climate_label_done is reset.
    if (s.climate_label_done == 0) {
        c.climate_readout = climate_readout_text(c, s.weather_temperature);
        c.climate_readout_blue = 0;
        s.climate_label_done = 1;
    }
    // A ten-bit value: the high byte times 4 plus the low byte's top two bits; high 200 and low
    // 0xC0 give 803.
    c.charge_raw = idle_byte(data, kChargeHighByte) * 4 + (idle_byte(data, kChargeLowByte) >> 6);
    c.charge_voltage = charge_volts(c.charge_raw);
    c.charge_current_ma = charge_current_milliamps(c.charge_voltage);
}

// Copies `count` payload bytes to image[first ..]; the caller has checked that they fit.
template <std::size_t N>
void copy_payload(std::span<const std::uint8_t> payload, std::array<std::uint8_t, N>& image, int first,
                  int count) {
    std::copy_n(payload.begin(), count, image.begin() + first);
}

std::string bank_hex_line(std::span<const std::uint8_t, 4> d) {
    std::string line;
    for (const std::uint8_t b : d) line += fmt::format("{:02x} ", b);
    return line;
}

std::string status_bits_text(std::uint8_t status) {
    std::string bits;
    for (const std::uint8_t bit : {0x80, 0x40, 0x20, 0x10}) bits += (status & bit) != 0 ? '1' : '0';
    return bits;
}

}  // namespace

bool store_command_reply(DeviceMemory& m, std::span<const std::uint8_t> data) {
    if ((idle_byte(data, kStatusByte) & kReplyBit) == 0) return false;
    // Address and count are stored before any check, so a rejected reply still leaves them in
    // reply_addr and reply_count.
    m.reply_addr = idle_byte(data, kAddressByte);
    m.reply_count = idle_byte(data, kCountByte);
    const int address = m.reply_addr;
    const int count = m.reply_count;
    const int offset = idle_byte(data, kOffsetByte);
    const auto carried = data.size() > static_cast<std::size_t>(kPayloadByte - 1)
                             ? data.subspan(static_cast<std::size_t>(kPayloadByte - 1))
                             : std::span<const std::uint8_t>();

    switch (idle_byte(data, kCodeByte)) {
        case kCodeEepromRead:
            // A count larger than the carried payload is rejected before anything is copied.
            if (count > static_cast<int>(carried.size())) return false;
            if (m.radio_base_read_pending) {
                // Radio-base replies keep only what fits below kRadioBaseImageSize. An address of
                // size − 3 with count 8 copies 3 bytes, and an address past the end copies none
                // yet still returns true. ee_read_answered is not marked.
                const int kept = std::clamp(kRadioBaseImageSize - address, 0, count);
                copy_payload(carried, m.rf_read_image, address, kept);
                return true;
            }
            if (address + count > kMemoryImageSize) return false;
            copy_payload(carried, m.ee_read_image, address, count);
            std::fill_n(m.ee_read_answered.begin() + address, count, std::uint8_t{1});
            return true;
        case kCodeFlashRead:
            if (count > static_cast<int>(carried.size()) || address + offset + count > kMemoryImageSize) {
                return false;
            }
            // Flash bytes land at the address plus the reply's offset byte.
            copy_payload(carried, m.ff_read_image, address + offset, count);
            return true;
        case kCodeTemperatureRead:
            if (carried.size() < 2) return false;
            store_temperature_reply(m, carried[0], carried[1]);
            return true;
        default:
            return false;
    }
}

void decode_idle_report(IdleDecoderContext& context, std::span<const std::uint8_t> data) {
    context.climate.climate_valid = 0;
    const std::uint8_t status = idle_byte(data, kStatusByte);
    if (is_status_report(status)) decode_status_report(context, data);
    // A report with both bits set is decoded as a status report first, then stored as a reply.
    if ((status & kReplyBit) != 0) store_command_reply(context.memory, data);
}

void decode_nine_byte_reply(DeviceMemory& m, std::uint8_t hardware_version,
                            std::span<const std::uint8_t> data) {
    constexpr auto first = static_cast<std::size_t>(kNineByteReplyFirstReportByte - 1);
    // Only the nine-byte generation is decoded. Its reply is an 8-byte window: marker, kind, bank,
    // status bits, then 4 data bytes.
    if (hardware_version != core::kNineByteGeneration || data.size() < first + kNineByteReplyLength) return;
    const auto r = data.subspan(first, kNineByteReplyLength);
    if (r[0] != kNineByteReplyMarker) return;
    const std::uint8_t kind = r[1];
    const std::uint8_t bank = r[2];
    const std::span<const std::uint8_t, 4> d(r.data() + 4, 4);
    // Replies for other banks are dropped before any diagnostic text changes.
    if (bank != 2 && bank != 3) return;

    m.diag_hex_line = bank_hex_line(d);
    m.diag_status_bits = status_bits_text(r[3]);
    if (kind == kNineByteSerialKind) store_serial_reply(m.serial, bank, d);
    if (bank == 2) {
        // Bank 2 fills bank_bytes[4..7] in reverse (d[0] goes to index 7) and waits. Bank 3 fills
        // [0..3] in reverse and then appends the whole of bank_bytes as one chunk.
        for (std::size_t j = 0; j < 4; ++j) m.bank_bytes[7 - j] = d[j];
        m.bank2_since_append = 1;
        return;
    }
    for (std::size_t j = 0; j < 4; ++j) m.bank_bytes[3 - j] = d[j];
    // A full read buffer takes no more chunks until a reader clears it.
    if (m.sector_read_length < 0 || m.sector_read_length > kSectorBufferSize - kBankBytes) return;
    std::copy(m.bank_bytes.begin(), m.bank_bytes.end(), m.sector_read_buffer.begin() + m.sector_read_length);
    m.sector_read_length += kBankBytes;
    // A bank 3 reply with no bank 2 since the last append reuses an older upper half; such chunks
    // are counted as stale.
    if (m.bank2_since_append == 0) ++m.sector_stale_chunks;
    m.bank2_since_append = 0;
}

}  // namespace spiro::device
