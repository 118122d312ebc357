#pragma once
// Moving average of the raw samples. A ring of `smooth_len` entries (24 at 335 Hz, 64 at 1000 Hz) takes each
// report's four samples; the smoothed value of a sample is the mean of the `smooth_len` − 4 most recent
// samples ending at it: 20 samples at 335 Hz, 60 at 1000 Hz. Flow is computed from the smoothed values.
#include <array>
#include <cstdint>

#include "device/sample_decoding.h"

namespace spiro::device {

inline constexpr int kSmoothLen335 = 24;
inline constexpr int kSmoothLen1000 = 64;

struct SmoothingState {
    std::array<std::int32_t, kSmoothLen1000> smooth_ring{};
    std::int32_t smooth_pos = 0;  // ring position of the current report's first sample
    std::int32_t smooth_len = kSmoothLen335;
    std::array<double, kSamplesPerReport> smoothed_now{};
};

// The ring length for a sample rate: 24 at 335 Hz, 64 at 1000 Hz; another rate keeps `previous`.
constexpr std::int32_t smooth_len_for_rate(std::int32_t rate, std::int32_t previous) {
    return rate == 335 ? kSmoothLen335 : rate == 1000 ? kSmoothLen1000 : previous;
}

// Puts one report's four samples into the ring and computes their smoothed values into smoothed_now, with
// the ring length in state.smooth_len.
void smooth_report(SmoothingState& state, const std::array<std::int32_t, kSamplesPerReport>& samples);

}  // namespace spiro::device
