#pragma once
// The small read-outs of the main graph while a test runs: the expiration, inspiration and total times and
// the colour that tells the patient whether the expiration has lasted long enough.
#include <cstdint>

namespace spiro::testing {

inline constexpr std::uint32_t kShortExpirationColour = 0xFF0000;   // below 3 s
inline constexpr std::uint32_t kMediumExpirationColour = 0xED9121;  // 3 s to below 6 s
inline constexpr std::uint32_t kLongExpirationColour = 0x00FF00;    // 6 s or more

// Expiration times compare as the decimal seconds they stand for (3000 samples at 1000 Hz are 3 s).
std::uint32_t expiration_time_colour(double seconds);

struct TestTimes {
    double expiration = 0, inspiration = 0, total = 0;  // s
};

// The sample counts over the sample rate; a rate of 0 counts as 335 Hz.
TestTimes test_times(std::int32_t exp_samples, std::int32_t insp_samples, std::int32_t all_samples,
                     std::int32_t sample_rate);

}  // namespace spiro::testing
