// A one-minute 1000 Hz recording (15,000 reports, 60,000 samples) through the acquisition engine: report
// handler, ring, tick, decoding, baseline, smoothing over 60 samples, flow, BTPS, volume, live feedback.
// Goal: at least 1,000 times faster than real time (the minute in under 60 ms) and no allocation per
// report. The counter allocs_per_report counts every operator new during the recording: only the room for
// the trial records is made, a few times a test as the runs of flow add up (once for this test's breathing).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "calibration/coefficient_set.h"
#include "device/report_builder.h"
#include "device/standalone_acquisition.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts allocations for the whole benchmark program; it only counts, so other benchmarks are unaffected.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using spiro::device::ReportData;

// 120 quiet reports, then breathing: 500 ± 300 counts with a four-second period.
std::vector<ReportData> one_minute_at_1000_hz() {
    std::vector<ReportData> reports;
    reports.reserve(15000);
    int sample = 0;
    for (int r = 0; r < 15000; ++r) {
        std::array<std::int32_t, 4> samples{};
        for (auto& s : samples) {
            const double t = (sample - 480) / 1000.0;
            s = sample < 480 ? 500
                             : static_cast<std::int32_t>(500 + 300 * std::sin(2 * 3.14159265358979 * t / 4));
            ++sample;
        }
        reports.push_back(spiro::device::sixty_five_byte_report(samples, 0xC8));
    }
    return reports;
}

void BM_AcquisitionOneMinuteAt1000Hz(benchmark::State& state) {
    const std::vector<ReportData> reports = one_minute_at_1000_hz();
    spiro::device::StandaloneSetup setup;
    setup.sample_rate = 1000;
    setup.exp_coef = spiro::calibration::default_calibration.exp;
    setup.ins_coef = spiro::calibration::default_calibration.ins;
    long allocations = 0;
    long reports_run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<spiro::device::StandaloneAcquisition>(setup);
        engine->start();
        const long before = g_allocations.load();
        state.ResumeTiming();
        // About 2.5 reports arrive per 10 ms tick at 1000 Hz: tick after every third report.
        for (std::size_t i = 0; i < reports.size(); ++i) {
            engine->receive(reports[i]);
            if (i % 3 == 2) engine->tick();
        }
        engine->tick();
        state.PauseTiming();
        allocations += g_allocations.load() - before;
        reports_run += static_cast<long>(reports.size());
        benchmark::DoNotOptimize(engine->test().n_samples);
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(reports_run);
    state.counters["allocs_per_report"] = static_cast<double>(allocations) / static_cast<double>(reports_run);
}
BENCHMARK(BM_AcquisitionOneMinuteAt1000Hz)->Unit(benchmark::kMillisecond);

}  // namespace
