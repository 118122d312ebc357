// End of the longest test to the redrawn panel: 20,000 samples at 335 Hz and 60,000 at 1000 Hz (the sample
// limits) of the simulated spirometer's blow, recorded afresh before each End (not timed). One End as the workflow runs it: the analysis (segments, trial values), the best trials drawn
// over the live trace, the volume-time picture with the trial's box and details, the test's summary, then
// the paint box's picture of the changed graph. Goal: under 16 ms (one display frame) at either rate.
// Beside it, the bare baseline: the paint box's picture alone (what any redraw of the panel costs).
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "bench_application.h"
#include "core/consultation_store.h"
#include "simulated_blow.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/testing_state.h"
#include "ui/platform/surface_view.h"
#include "ui/testing/main_graph.h"
#include "workstation/workstation.h"

namespace {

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
    session.test(1) = spiro::bench::record_simulated_blow(rate);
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
        state.PauseTiming();
        s.ws->session->test(1) = spiro::bench::record_simulated_blow(rate);
        state.ResumeTiming();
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
