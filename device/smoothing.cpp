#include "device/smoothing.h"

namespace spiro::device {

namespace {

// Wraps a position that lies at most one ring length outside 0..len − 1.
std::int32_t ring_index(std::int32_t position, std::int32_t len) {
    if (position < 0) return position + len;
    if (position >= len) return position - len;
    return position;
}

}  // namespace

void smooth_report(SmoothingState& s, const std::array<std::int32_t, kSamplesPerReport>& samples) {
    // A length outside the two known ones never comes from smooth_len_for_rate; keep the ring in bounds.
    if (s.smooth_len != kSmoothLen335 && s.smooth_len != kSmoothLen1000) s.smooth_len = kSmoothLen335;
    const std::int32_t len = s.smooth_len;
    s.smooth_pos += kSamplesPerReport;
    if (s.smooth_pos > len - 1) s.smooth_pos = 0;

    for (int j = 0; j < kSamplesPerReport; ++j) {
        s.smooth_ring[static_cast<std::size_t>(ring_index(s.smooth_pos + j, len))] =
            samples[static_cast<std::size_t>(j)];
    }
    const std::int32_t window = len - kSamplesPerReport;
    for (int j = 0; j < kSamplesPerReport; ++j) {
        std::int64_t sum = 0;
        for (std::int32_t back = 0; back < window; ++back) {
            sum += s.smooth_ring[static_cast<std::size_t>(ring_index(s.smooth_pos + j - back, len))];
        }
        s.smoothed_now[static_cast<std::size_t>(j)] = static_cast<double>(sum) / window;
    }
}

}  // namespace spiro::device
