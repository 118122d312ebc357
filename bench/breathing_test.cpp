#include "breathing_test.h"

#include <cmath>
#include <cstddef>

#include "core/store_units.h"

namespace spiro::bench {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Flow in L/s (positive while breathing out) at time t of a test `seconds` long: quiet breathing, a full
// inspiration, a forced blow decaying over six seconds and a full inspiration, then quiet breathing.
double breathing_flow(double t, double seconds) {
    const double blow = seconds / 3;
    if (t >= blow && t < blow + 2) return -2.0;
    if (t >= blow + 2 && t < blow + 8) {
        const double since = t - blow - 2;
        return since < 0.1 ? 90 * since : 9 * std::exp(-(since - 0.1) / 0.8);
    }
    if (t >= blow + 8 && t < blow + 9.5) return -3.0;
    return 0.5 * std::sin(2 * kPi * 0.25 * t);
}

}  // namespace

void write_breathing_test(core::test_record& test, int rate) {
    const int samples = rate == 1000 ? 60000 : 20000;
    test.n_samples = samples;
    test.ensure_sample_index(samples - 1);
    double litres = 0;
    for (int i = 0; i < samples; ++i) {
        const double flow =
            breathing_flow(static_cast<double>(i) / rate, static_cast<double>(samples) / rate);
        litres += flow / rate;
        test.vol_flow[static_cast<std::size_t>(i)] = {core::units_from_litres(litres),
                                                      core::units_from_litres_per_second(-flow)};
        test.samples[static_cast<std::size_t>(i)] = 512 + static_cast<int>(flow * 20);
    }
}

}  // namespace spiro::bench
