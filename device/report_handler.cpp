/*
 * Takes each input report of the spirometer and always stores it in the report ring first. Only a
 * status report of a sixty-five-byte device, while the program is not closing, is then decoded
 * into the battery and infrared readings, and it may also send a pending LED byte out.
 */
#include "device/report_handler.h"

#include "core/hardware_generation.h"

namespace spiro::device {

// Raw 150 gives 150 × 0.0252889 ≈ 3.79 V.
double battery_volts(std::int32_t raw) {
    return raw * 0.01985 * 1.274;
}

// Raw 15000 (high byte 58, low byte 210) gives about 26.86 °C.
double ir_temperature(std::int32_t raw) {
    return raw * 0.019999557717824 - 273.135507739938;
}

namespace {

// Report byte k of a report given without its id byte; 0 for a byte the report does not carry.
std::uint8_t handler_byte(std::span<const std::uint8_t> data, int k) {
    const auto index = static_cast<std::size_t>(k - 1);
    return index < data.size() ? data[index] : 0;
}

void decode_status(StatusReadings& r, std::span<const std::uint8_t> data) {
    r.spiro_battery_raw = handler_byte(data, kBatteryByte);
    r.spiro_battery_volts = battery_volts(r.spiro_battery_raw);
    // The device sends these as high × 255 + low, not × 256.
    r.ir_temp1_raw = handler_byte(data, kIrTemp1HighByte) * 255 + handler_byte(data, kIrTemp1HighByte + 1);
    r.ir_temp1 = ir_temperature(r.ir_temp1_raw);
    r.ir_temp2_raw = handler_byte(data, kIrTemp2HighByte) * 255 + handler_byte(data, kIrTemp2HighByte + 1);
    r.ir_temp2 = ir_temperature(r.ir_temp2_raw);
    r.weather_temperature = r.ir_temp2;

    // Later tests override earlier ones: 3.79 V gives 0x82 and 4.2 V gives 0x84; from 3.54 to 3.55
    // V low_power is 0 and the code stays 0x81.
    r.charge_code = 0x81;
    r.low_power = r.spiro_battery_volts < 3.54 ? 1 : 0;
    if (r.spiro_battery_volts > 3.55) r.charge_code = 0x82;
    if (r.spiro_battery_volts > 4.0) r.charge_code = 0x84;
    if (r.spiro_battery_volts > 4.5) r.charge_code = 0x86;
}

void send_pending_led(ReportHandlerContext& c) {
    // With no bound device the request stays 1 and the LED byte waits for a later status report;
    // after a write the request clears, whatever the write returned.
    if (c.readings.led_send_request != 1 || c.spiro_device == nullptr) return;
    c.hid_out_report.fill(0);
    c.hid_out_report[kLedByte] = c.readings.led_pending;
    c.spiro_device->write_output_report(c.hid_out_report);
    c.readings.led_send_request = 0;
}

}  // namespace

void show_read(ReportHandlerContext& context, std::span<const std::uint8_t> data) {
    store_report(context.ring, data);
    if (context.app_closing) return;
    if (!core::is_sixty_five_byte_generation(context.hardware_version)) return;
    if (!is_status_report(handler_byte(data, kStatusByte))) return;
    decode_status(context.readings, data);
    send_pending_led(context);
}

}  // namespace spiro::device
