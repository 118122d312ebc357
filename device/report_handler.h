#pragma once
// The report handler (`TForm13.ShowRead`): every input report of the bound spirometer is stored in the
// report ring; a status report of a sixty-five-byte device also gives the battery and infrared-temperature
// readings at once, and carries the LED byte that the LED timer asked to send.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "device/report_ring.h"

namespace spiro::device {

inline constexpr int kOutputReportBytes = 65;  // report id and 64 bytes
using OutputReport = std::array<std::uint8_t, kOutputReportBytes>;

// Where an output report goes: the bound spirometer. Returns whether the device took it.
class OutputReportWriter {
  public:
    virtual ~OutputReportWriter() = default;
    virtual bool write_output_report(std::span<const std::uint8_t> report) = 0;
};

// Readings of the last status report, decoded by the handler.
struct StatusReadings {
    std::int32_t spiro_battery_raw = 0;
    double spiro_battery_volts = 0;
    std::int32_t ir_temp1_raw = 0;
    std::int32_t ir_temp2_raw = 0;
    double ir_temp1 = 0;             // °C
    double ir_temp2 = 0;             // °C
    double weather_temperature = 0;  // °C, shown by the climate display
    std::uint8_t charge_code = 0;
    std::uint8_t low_power = 0;  // 1 while the last status report's battery was below 3.54 V
    std::uint8_t led_phase = 0;  // blink phase of the LED timer
    std::uint8_t led_pending = 0;
    std::uint8_t led_send_request = 0;
};

// Report byte layout of the sixty-five-byte devices, by report byte.
inline constexpr int kStatusByte = 1;
inline constexpr std::uint8_t kStatusReportBits = 0xC8;
inline constexpr std::uint8_t kReplyBit = 0x01;
inline constexpr int kBatteryByte = 29;
inline constexpr int kIrTemp2HighByte = 40;
inline constexpr int kIrTemp1HighByte = 42;
inline constexpr int kLedByte = 22;  // of the output report

// True when report byte 1 marks a status and sensor report (all three bits of 0xC8 set).
constexpr bool is_status_report(std::uint8_t status_byte) {
    return (status_byte & kStatusReportBits) == kStatusReportBits;
}

// Battery volts from the battery byte.
double battery_volts(std::int32_t raw);
// Infrared temperature in °C from its raw reading (high × 255 + low).
double ir_temperature(std::int32_t raw);

// What the handler needs beyond the ring and the readings.
struct ReportHandlerContext {
    ReportRing& ring;
    StatusReadings& readings;
    OutputReport& hid_out_report;      // the shared output report, cleared before each command
    OutputReportWriter* spiro_device;  // none while unbound: the LED byte then stays pending
    std::uint8_t hardware_version = 0;
    std::uint8_t app_closing = 0;
};

// Handles one input report; `data` is the report without its id byte.
void show_read(ReportHandlerContext& context, std::span<const std::uint8_t> data);

// The text the settings window's firmware field shows while the battery is low.
inline constexpr const char* kLowPowerText = "Revez running low on power - Please put on base";

}  // namespace spiro::device
