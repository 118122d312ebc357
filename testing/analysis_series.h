#pragma once
// Read access to a test's volume-flow series for the trial analysis. Every analysis step reads samples
// 0..n-1 only, where n is the recorded sample count limited to what the series actually holds.
#include <algorithm>
#include <cstdint>

#include "core/consultation_store.h"

namespace spiro::testing {

// Sample rate assumed when the session holds none.
inline constexpr std::int32_t kFallbackSampleRate = 335;

// Samples of the test that the analysis may read: `n_samples`, never more than the series holds.
inline std::int32_t readable_samples(const core::test_record& test) {
    const auto held = static_cast<std::int64_t>(test.vol_flow.size());
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(test.n_samples, 0, held));
}

// Volume of sample i in 1/30 L (rises while the patient breathes out). The caller keeps i in 0..n-1.
inline double volume_at(const core::test_record& test, std::int32_t i) {
    return test.vol_flow[static_cast<std::size_t>(i)].volume;
}

// Flow of sample i in 1/15 L/s (negative while the patient breathes out). The caller keeps i in 0..n-1.
inline double flow_at(const core::test_record& test, std::int32_t i) {
    return test.vol_flow[static_cast<std::size_t>(i)].flow;
}

// The session's sample rate for the analysis. A rate of 0 (or a nonsensical negative one, which would send
// the sample offsets backwards) becomes 335 in the session first, so that every later division and offset
// uses the same rate.
inline std::int32_t analysis_sample_rate(core::ses& session) {
    if (session.sample_rate <= 0) session.sample_rate = kFallbackSampleRate;
    return session.sample_rate;
}

// The test numbered `test_number` when it is one of the store's tests 1..10, else nullptr.
inline core::test_record* stored_test(core::ses& session, int test_number) {
    if (test_number < 1 || test_number > core::kMaxTests) return nullptr;
    return &session.test(test_number);
}

}  // namespace spiro::testing
