// End of the longest test to the redrawn panel: 20,000 samples at 335 Hz and 60,000 at 1000 Hz (the sample
// limits). One End as the workflow runs it: the analysis (segments, trial values), the best trials drawn
// over the live trace, the volume-time picture with the trial's box and details, the test's summary, then
// the paint box's picture of the changed graph. Goal: under 16 ms (one display frame) at either rate.
// Beside it, the bare baseline: the paint box's picture alone (what any redraw of the panel costs).
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <memory>

#include "bench_application.h"
#include "core/consultation_store.h"
#include "core/store_units.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/testing_state.h"
#include "ui/platform/surface_view.h"
#include "ui/testing/main_graph.h"
#include "workstation/workstation.h"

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

struct EndScene {
    std::unique_ptr<spiro::workstation::Workstation> ws;
    std::unique_ptr<spiro::testing::MainGraph> graph;
    std::unique_ptr<spiro::platform::SurfaceView> paint_box;
    QImage panel{1016, 600, QImage::Format_RGB32};
};

// The workstation just after the test's last sample: the store holds the samples, volume and flow of test 1.
EndScene scene_at_end(int rate) {
    spiro::bench::application();
    EndScene s;
    s.ws = std::make_unique<spiro::workstation::Workstation>();
    s.graph = std::make_unique<spiro::testing::MainGraph>(*s.ws);
    s.paint_box = std::make_unique<spiro::platform::SurfaceView>();
    s.paint_box->resize(1016, 600);
    s.graph->set_paint_box(s.paint_box.get());
    s.graph->resize_paint_box(1016, 600);
    spiro::core::ses& session = s.ws->session;
    session.sample_rate = rate;
    const int samples = rate == 1000 ? 60000 : 20000;
    spiro::core::test_record& test = session.test(1);
    test.n_samples = samples;
    test.ensure_sample_index(samples - 1);
    double litres = 0;
    for (int i = 0; i < samples; ++i) {
        const double flow =
            breathing_flow(static_cast<double>(i) / rate, static_cast<double>(samples) / rate);
        litres += flow / rate;
        test.vol_flow[static_cast<std::size_t>(i)] = {spiro::core::units_from_litres(litres),
                                                      spiro::core::units_from_litres_per_second(-flow)};
        test.samples[static_cast<std::size_t>(i)] = 512 + static_cast<int>(flow * 20);
    }
    s.ws->testing->test_running = 1;
    s.ws->testing->test_finished = 1;
    return s;
}

void BM_EndToRedrawnPanel(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    EndScene s = scene_at_end(rate);
    spiro::testing::MainGraph& graph = *s.graph;
    constexpr std::uint32_t kPre = 0x00FFFF;
    for (auto _ : state) {
        spiro::testing::analyse_ended_test(s.ws->session, 1, {});
        const spiro::core::test_record& test = s.ws->session->test(1);
        for (std::int32_t i = 1; i <= test.curve_count; ++i) {
            if (i == test.best_exp_curve) graph.show_selected(1, i, kPre);
            if (i == test.best_ins_curve) graph.show_selected(1, i, kPre);
        }
        graph.clear_vol_time();
        graph.draw_test_volume_time(1, test.best_exp_curve, kPre);
        graph.display_pre_best(1);
        graph.settle_live();
        s.paint_box->show_changed_areas();
        s.paint_box->render(&s.panel);
        benchmark::DoNotOptimize(s.panel.constBits());
    }
    state.counters["curves"] = s.ws->session->test(1).curve_count;
}
BENCHMARK(BM_EndToRedrawnPanel)->Arg(335)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_EndBarePanelPicture(benchmark::State& state) {
    EndScene s = scene_at_end(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.paint_box->render(&s.panel);
        benchmark::DoNotOptimize(s.panel.constBits());
    }
}
BENCHMARK(BM_EndBarePanelPicture)->Arg(335)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
