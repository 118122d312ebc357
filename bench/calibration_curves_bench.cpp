// The calibration-curve viewer's picture, and the lookup-table search: one timer tick of the editor runs
// LookupTableWindow::kSearchChunk iterations, each summing the table over every sample of ten strokes, and
// must stay short enough for the window to keep answering.
#include <benchmark/benchmark.h>

#include "calibration/curve_viewer.h"
#include "calibration/flow_lookup_table.h"

namespace {

using namespace spiro;

void BM_DrawGraphs(benchmark::State& state) {
    calibration::CurveViewerInputs in;
    const auto& e = calibration::default_calibration.exp;
    const auto& i = calibration::default_calibration.ins;
    in.exp = {e[0], e[1], e[2], e[3], e[4], 0, 0, 0};
    in.ins = {i[0], i[1], i[2], i[3], i[4], 0, 0, 0};
    in.exp_use_extrapolation = in.insp_use_extrapolation = true;
    const core::UiTexts texts;
    for (auto _ : state) benchmark::DoNotOptimize(calibration::draw_graphs(in, texts));
}
BENCHMARK(BM_DrawGraphs);

// Ten syringe strokes of about 1.5 s at 335 Hz, peaking at 300 counts.
core::ses ten_strokes() {
    core::ses session;
    for (int s = 1; s <= 10; ++s) {
        core::test_record& t = session.test(s);
        constexpr int kSamples = 500;
        t.test_baseline = 512;
        t.n_samples = kSamples;
        for (int j = 0; j < kSamples; ++j)
            t.smoothed.push_back(512 + 300.0 * j * (kSamples - j) / (kSamples * kSamples / 4.0));
        t.curve_count = 1;
        t.best_exp_curve = 1;
        t.curve_at(1).end_index = kSamples - 1;
    }
    return session;
}

void BM_TableSearchIterations(benchmark::State& state) {
    const core::ses session = ten_strokes();
    calibration::LookupTable table{}, backup{};
    calibration::FlowTableSearch search(calibration::FlowTableSearch::seeded(3));
    search.start(table);
    for (auto _ : state) search.run(table, backup, session, state.range(0));
}
BENCHMARK(BM_TableSearchIterations)->Arg(1)->Arg(200);

}  // namespace
