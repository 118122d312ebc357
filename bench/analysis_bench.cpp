// End's analysis of the longest recorded test: 59,999 samples at 1000 samples per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/consultation_store.h"
#include "core/store_units.h"
#include "testing/manoeuvre_analysis.h"

namespace {

constexpr int kLongestTest = 59999;
constexpr int kRate = 1000;
constexpr double kPi = 3.14159265358979323846;

// Flow in L/s (positive while breathing out) at time t: quiet breathing, then from 20 s a full
// inspiration, a forced blow decaying over six seconds and a full inspiration, then quiet breathing.
double breathing_flow(double t) {
    if (t >= 20 && t < 22) return -2.0;
    if (t >= 22 && t < 28) {
        const double since = t - 22;
        return since < 0.1 ? 90 * since : 9 * std::exp(-(since - 0.1) / 0.8);
    }
    if (t >= 28 && t < 29.5) return -3.0;
    return 0.5 * std::sin(2 * kPi * 0.25 * t);
}

// The store's series of the breathing above: flow x 15 with expiration negative, volume x 30 rising
// while breathing out.
std::unique_ptr<spiro::core::ses> breathing_test() {
    auto session = std::make_unique<spiro::core::ses>();
    session->sample_rate = kRate;
    spiro::core::test_record& test = session->test(1);
    test.n_samples = kLongestTest;
    test.ensure_sample_index(kLongestTest - 1);
    double litres = 0;
    for (int i = 0; i < kLongestTest; ++i) {
        const double flow = breathing_flow(static_cast<double>(i) / kRate);
        litres += flow / kRate;
        test.vol_flow[static_cast<std::size_t>(i)] = {spiro::core::units_from_litres(litres),
                                                      spiro::core::units_from_litres_per_second(-flow)};
    }
    return session;
}

// The worst case for the segment count: flow changing sign at every sample (one segment per sample, up
// to the cap of 20,000 segments).
std::unique_ptr<spiro::core::ses> alternating_test() {
    auto session = breathing_test();
    spiro::core::test_record& test = session->test(1);
    for (int i = 0; i < kLongestTest; ++i) {
        test.vol_flow[static_cast<std::size_t>(i)] = {0.01 * i, i % 2 == 0 ? -1.0 : 1.0};
    }
    return session;
}

void run_end_analysis(benchmark::State& state, spiro::core::ses& session, spiro::core::TestType test_type) {
    for (auto _ : state) {
        spiro::testing::analyse_ended_test(session, 1, {.test_type = test_type});
        benchmark::DoNotOptimize(session.test(1).curve_count);
    }
}

void BM_EndAnalysisLongestTest(benchmark::State& state) {
    auto session = breathing_test();
    run_end_analysis(state, *session, spiro::core::TestType::fvc);
}
BENCHMARK(BM_EndAnalysisLongestTest)->Unit(benchmark::kMicrosecond);

void BM_EndAnalysisLongestMvvTest(benchmark::State& state) {
    auto session = breathing_test();
    run_end_analysis(state, *session, spiro::core::TestType::mvv);
}
BENCHMARK(BM_EndAnalysisLongestMvvTest)->Unit(benchmark::kMicrosecond);

void BM_EndAnalysisSignChangeAtEverySample(benchmark::State& state) {
    auto session = alternating_test();
    run_end_analysis(state, *session, spiro::core::TestType::mvv);
}
BENCHMARK(BM_EndAnalysisSignChangeAtEverySample)->Unit(benchmark::kMicrosecond);

}  // namespace
