#pragma once
// How a spirometer puts a raw count on the wire. Both report generations carry a sample as a pair of bytes
// (high, low) with six significant bits each: the 12-bit value high × 64 + low, of which the program
// takes value / 4 rounded. The device sends the 12-bit value 4 × count, so the count comes back exactly.
#include <array>
#include <cstdint>

namespace spiro::device::simulator {

// `top_bits` (0..3) goes into the two bits above the six of each byte, which the program masks off.
std::array<std::uint8_t, 2> encode_sample(int count, std::uint8_t top_bits = 0);

}  // namespace spiro::device::simulator
