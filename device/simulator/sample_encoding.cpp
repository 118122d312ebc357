/*
 * Splits a clamped count into the two six-bit halves of its 12-bit wire value.
 */
#include "device/simulator/sample_encoding.h"

#include <algorithm>

#include "device/simulator/sensor_calibration.h"

namespace spiro::device::simulator {

std::array<std::uint8_t, 2> encode_sample(int count, std::uint8_t top_bits) {
    // Count 300 gives 1200 = 18 × 64 + 48, so the bytes are 18 and 48 before the top bits.
    const int value = 4 * std::clamp(count, 0, kMaxCount);
    const auto top = static_cast<std::uint8_t>((top_bits & 0x3) << 6);
    return {static_cast<std::uint8_t>(top | ((value >> 6) & 0x3F)),
            static_cast<std::uint8_t>(top | (value & 0x3F))};
}

}  // namespace spiro::device::simulator
