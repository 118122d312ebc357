#pragma once
// Input reports built from samples, in the layouts the acquisition reads: the replay tool, the benchmark and
// tests feed the engine with them. Data bytes only (report byte k at index k − 1), 64 of them.
#include <array>
#include <cstdint>

#include "device/sample_decoding.h"

namespace spiro::device {

using ReportData = std::array<std::uint8_t, 64>;

// The 12-bit value that decodes to `sample` (0..1024): 4 × sample, and 4094 for 1024.
std::int32_t raw12_for_sample(std::int32_t sample);

// Motion bytes of a sixty-five-byte report: each axis as its 10-bit value (byte × 4 + top two bits of the
// next byte), so that the decoded motion value is value / 4.
struct MotionAxes {
    std::int32_t x = 508, y = 508, z = 508;  // 127 × 4: level
};

// A sixty-five-byte device's report carrying four samples in bytes 7..14; `status` goes to byte 1 (0xC8 for
// a status and sensor report, 0 for a plain one).
ReportData sixty_five_byte_report(const std::array<std::int32_t, kSamplesPerReport>& samples,
                                  std::uint8_t status = 0, const MotionAxes& motion = {});

// A nine-byte device's report: four samples in bytes 1..8.
ReportData nine_byte_report(const std::array<std::int32_t, kSamplesPerReport>& samples);

}  // namespace spiro::device
