// The ten-stroke least-squares fit of one calibration (both directions), as Save runs it after a full
// calibration and the curve viewer's refit buttons run it. Target: under 10 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "calibration/coefficient_set.h"
#include "calibration/least_squares_fit.h"

namespace {

using namespace spiro::calibration;

// Features of ten half-sine strokes with peaks of 65..380 counts at 335 Hz.
StrokeFeatureTable ten_strokes(double scale) {
    StrokeFeatureTable table;
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        const double peak = (30.0 + 35.0 * s) * scale;
        const int length = 200 + 40 * (10 - s);
        for (int j = 0; j <= length; ++j) {
            const double x = peak * std::sin(std::numbers::pi * j / length);
            double power = 1;
            for (int k = 1; k <= kMaxFeatures; ++k) table.feature(k, s) += (power *= x) / 335.0;
        }
        table.residual(s) = 0.1;
    }
    return table;
}

void BM_TenStrokeFitBothDirections(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const StrokeFeatureTable exp = ten_strokes(1.0);
    const StrokeFeatureTable ins = ten_strokes(0.8);
    std::array<double, kMaxCoefficients> exp_start{}, ins_start{};
    for (int k = 0; k < kStoredCoefficients; ++k) {
        exp_start[k] = default_calibration.exp[k];
        ins_start[k] = default_calibration.ins[k];
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(fit_flow_polynomial(exp, n, kExtendedLayout, exp_start));
        benchmark::DoNotOptimize(fit_flow_polynomial(ins, n, kExtendedLayout, ins_start));
    }
}
BENCHMARK(BM_TenStrokeFitBothDirections)->Arg(1)->Arg(5)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
