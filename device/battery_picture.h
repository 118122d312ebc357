#pragma once
// The battery picture of the status bar, from the newest report of a sixty-five-byte spirometer.
#include <cstdint>
#include <optional>

#include "device/device_state.h"

namespace spiro::device {

// Pictures 3..17 of the status picture list show the charge from empty to full.
inline constexpr int kFirstBatteryPicture = 3;
inline constexpr int kLastBatteryPicture = 17;

// The picture for a report whose byte 1 is `status_byte` and whose battery reads `volts`: none unless the
// report is a status report (byte 1 AND C8 = C8); else trunc((volts − 3) / 2 × 17 + 0.5) + 2, held to
// 3..17 (a reading that is not a number shows the empty battery).
std::optional<int> battery_picture_index(std::uint8_t status_byte, double volts);

// `TForm1.show_graphic_rf_status`: the picture for the newest report in the ring (`hid_ring_write`) with the
// battery volts of the last status report.
std::optional<int> battery_picture(const DeviceState& device);

}  // namespace spiro::device
