#include "testing/graph_readouts.h"

#include <cmath>

#include "testing/analysis_series.h"

namespace spiro::testing {

namespace {

// Seconds rounded to a microsecond, so that a quotient such as 1005 / 335 compares as exactly 3.
double decimal_seconds(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

}  // namespace

std::uint32_t expiration_time_colour(double seconds) {
    const double e = decimal_seconds(seconds);
    if (e < 3) return kShortExpirationColour;
    if (e < 6) return kMediumExpirationColour;
    return kLongExpirationColour;
}

TestTimes test_times(std::int32_t exp_samples, std::int32_t insp_samples, std::int32_t all_samples,
                     std::int32_t sample_rate) {
    const double rate = sample_rate == 0 ? kFallbackSampleRate : sample_rate;
    return {exp_samples / rate, insp_samples / rate, all_samples / rate};
}

}  // namespace spiro::testing
