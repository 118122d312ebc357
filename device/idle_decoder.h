#pragma once
// Decoding of the spirometer's reports between tests. A status report of a sixty-five-byte device (report
// byte 1 AND C8 = C8) gives the device status, the climate values and the charge current; a reply (byte 1
// bit 0 set, whether or not it is also a status report) is stored in the read image of the request it
// answers: EEPROM reads into ee_read_image (or rf_read_image while the last read request sent was a
// radio-base read), flash reads into ff_read_image, temperature reads into the temperature ring. Replies of
// the nine-byte device (marker A1) fill the banks, the sector read buffer and the serial number.
//
// A reply is stored only when its count fits the payload the report carries and every byte it names lies
// inside its image (a radio-base reply is cut at the image's end, byte 255); anything else is left out
// whole, so a garbled report never writes outside an image.
#include <cstdint>
#include <span>

#include "device/climate_readings.h"
#include "device/device_memory.h"

namespace spiro::device {

// The nine-byte device's reply bytes r0..r7 are report bytes 1..8: r0 is the first byte after the report
// id, i.e. data[0] of a report handed over without its id byte.
inline constexpr int kNineByteReplyFirstReportByte = 1;
inline constexpr std::uint8_t kNineByteReplyMarker = 0xA1;
inline constexpr std::uint8_t kNineByteSerialKind = 0xC5;

// Status-report fields that the report handler's part of the device state keeps.
struct StatusReportTargets {
    std::uint8_t& device_status;   // byte 1 AND C8
    std::uint8_t& device_status2;  // byte 31: B1 through the radio base
    std::int32_t& ir_temp1_raw;
    double& ir_temp1;
    std::int32_t& ir_temp2_raw;
    double& ir_temp2;
    double& weather_temperature;       // °C, the mean of the temperature ring
    std::uint8_t& climate_label_done;  // the read-out was written in this tick
};

struct IdleDecoderContext {
    DeviceMemory& memory;
    ClimateReadings& climate;
    StatusReportTargets status;
};

// One report of a sixty-five-byte device between tests. `data` is the report without its id byte (data[k-1]
// is report byte k), normally 64 bytes; bytes a shorter report does not carry read as 0.
void decode_idle_report(IdleDecoderContext& context, std::span<const std::uint8_t> data);

// The reply part alone: stores a command reply into its image. Returns false when the report was left out
// (not a reply, an unknown command code, or a count or address that does not fit).
bool store_command_reply(DeviceMemory& memory, std::span<const std::uint8_t> data);

// One report of the nine-byte device (runs only for hardware_version 0; other versions are ignored).
void decode_nine_byte_reply(DeviceMemory& memory, std::uint8_t hardware_version,
                            std::span<const std::uint8_t> data);

}  // namespace spiro::device
