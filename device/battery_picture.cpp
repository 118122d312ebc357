#include "device/battery_picture.h"

#include <algorithm>
#include <cmath>

namespace spiro::device {

std::optional<int> battery_picture_index(std::uint8_t status_byte, double volts) {
    if ((status_byte & 0xC8) != 0xC8) return std::nullopt;
    if (!std::isfinite(volts)) return kFirstBatteryPicture;
    // Held in double first, so that no reading can overflow the conversion to int.
    const double index = std::trunc((volts - 3.0) / 2.0 * 17.0 + 0.5) + 2.0;
    return static_cast<int>(std::clamp(index, double{kFirstBatteryPicture}, double{kLastBatteryPicture}));
}

std::optional<int> battery_picture(const DeviceState& device) {
    const RingSlot& newest = device.ring.hid_ring[device.ring.hid_ring_write];
    return battery_picture_index(newest[1], device.readings.spiro_battery_volts);
}

}  // namespace spiro::device
