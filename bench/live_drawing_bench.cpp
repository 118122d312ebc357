// Live drawing of a one-minute test at 1000 Hz (60,000 samples): for every sample the acquisition's
// feedback step computes the points and the main graph draws the flow-volume segment on `main_surface` and
// the volume-time segment on `volume_time_surface`, and marks the changed area of its paint box. Goal: under
// 25 µs a sample, so drawing takes under 2.5 % of one core at 1000 samples a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench_application.h"
#include "device/device_state.h"
#include "device/live_feedback.h"
#include "ui/platform/surface_view.h"
#include "ui/testing/main_graph.h"
#include "workstation/workstation.h"

namespace {

void BM_LiveDrawingOneMinuteAt1000Hz(benchmark::State& state) {
    spiro::bench::application();
    auto ws = std::make_unique<spiro::workstation::Workstation>();
    spiro::testing::MainGraph graph(*ws);
    spiro::platform::SurfaceView paint_box;
    paint_box.resize(1016, 600);
    graph.set_paint_box(&paint_box);
    graph.resize_paint_box(1016, 600);
    spiro::device::LiveFeedbackState& live = ws->device->acquisition.live;

    constexpr int kSamples = 60000;
    for (auto _ : state) {
        live.vt_x = 16;
        graph.start_live_pen(0xC0C0C0);
        spiro::device::LiveSampleInput in;
        in.work_mode = spiro::core::WorkMode::recall;
        for (int k = 0; k < kSamples; ++k) {
            // Breathing with a four-second period: ±4 L/s, ±2.5 L around zero.
            const double phase = k / 4000.0 * 2 * M_PI;
            in.signed_flow = -4 * std::cos(phase);
            in.volume = 2.5 * std::sin(phase);
            spiro::device::feed_live_sample(live, in, graph);
        }
        benchmark::DoNotOptimize(graph.main_surface().pixel(150, 243));
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    // Seconds per sample (shown with an SI prefix: "25u" is the goal's limit).
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSamples,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LiveDrawingOneMinuteAt1000Hz)->Unit(benchmark::kMillisecond);

}  // namespace
