#pragma once
// Four flow-sensor samples per report. Each sample travels as two bytes of which the low 6 bits count: the
// 12-bit value is high × 64 + low, and the sample is that value / 4 rounded (a 10-bit count, 0..1024).
// The nine-byte device carries them in report bytes 1..8, the sixty-five-byte devices in bytes 7..14.
#include <array>
#include <cstdint>

#include "device/report_ring.h"

namespace spiro::device {

inline constexpr int kSamplesPerReport = 4;
inline constexpr int kNineByteFirstSampleByte = 1;
inline constexpr int kSixtyFiveByteFirstSampleByte = 7;

// The current report's decoded samples.
struct DecodedSamples {
    std::array<std::uint8_t, 11> old_report_bytes{};  // [1..10]; 1..8 hold the masked sample bytes
    std::array<std::int32_t, kSamplesPerReport> old_sample_raw12{};
    std::array<std::int32_t, kSamplesPerReport> old_sample_raw{};
};

constexpr std::int32_t six_bit_pair(std::uint8_t high, std::uint8_t low) {
    return high * 64 + low;
}

// The 10-bit count of a 12-bit value: trunc(value / 4 + 0.5).
constexpr std::int32_t sample_from_raw12(std::int32_t raw12) {
    return (raw12 + 2) / 4;
}

// `TForm1.get_values`: decodes old_report_bytes 1..8 (report bytes 1..8 of a nine-byte report), masking
// them in place.
void decode_nine_byte_samples(DecodedSamples& decoded);

// `TForm1.get_values4`: old_report_bytes 1..8 := report bytes 7..14 of `report` (indexed by report byte)
// masked with 0x3F, then decodes them.
void decode_sixty_five_byte_samples(DecodedSamples& decoded, const RingSlot& report);

}  // namespace spiro::device
