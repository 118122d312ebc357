#include "report/svc_mvv_traces.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "report/colours.h"
#include "report/graph_geometry.h"
#include "report/page_model.h"
#include "report/trial_access.h"

namespace spiro::report {

namespace {

constexpr std::int32_t kTracePen = 20;
constexpr std::int32_t kTraceY = 12000;
constexpr double kTraceTimeScale = 4.6885;  // per sample
constexpr double kTraceVolumeScale = 33;    // per 1/30 L
// The zero level sums the volumes of samples 100 to 200, which lie inside the acquisition's 480 baseline
// samples (no volume is stored there), so it is 0 for every recorded test.
constexpr std::int64_t kZeroLevelFirst = 100;
constexpr std::int64_t kZeroLevelLast = 200;
constexpr std::int64_t kMinimumMargin = 10;  // the lowest volume is searched 10 samples inside the trial

constexpr std::int32_t kCumulativeY = 20000;
constexpr std::int64_t kCumulativeFirst = 480;  // the first sample after the baseline
constexpr double kCumulativeStep = 0.0314;      // steps per sample
constexpr std::int32_t kCumulativeStepWidth = 30;
constexpr double kCumulativeVolumeScale = 3.4;  // per 1/15 L

}  // namespace

void draw_volume_trace(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                       std::int32_t curve, Colour colour) {
    const core::curve* c = trial_of(*input.session, test, curve);
    if (!c) return;
    const core::test_record& t = *test_of(*input.session, test);
    const std::int64_t e = c->end_index;
    const std::int64_t s = std::min<std::int64_t>(c->start_index, e);
    const std::int32_t l = left_edge(page);

    double v0 = 0;
    for (std::int64_t i = kZeroLevelFirst; i <= kZeroLevelLast; ++i) {
        if (has_sample(t, i)) v0 += sample(t, i).volume;
    }
    double v_min = std::numeric_limits<double>::infinity();
    for (std::int64_t i = s + kMinimumMargin; i <= e - kMinimumMargin; ++i) {
        if (has_sample(t, i)) v_min = std::min(v_min, sample(t, i).volume);
    }

    const bool svc = input.test_type == core::TestType::svc;
    if (svc) {
        // A slow expiration follows a full inspiration, so its running volume starts well below the test's
        // zero level: the trace is drawn from the lowest volume it draws, so that it rises from the zero
        // line inside "Volume vs Time". That is the label's lowest volume, searched over the margins too,
        // so that no sample of the trace falls below the line.
        double lowest = std::numeric_limits<double>::infinity();
        for (std::int64_t i = s; i <= e - 1; ++i) {
            if (has_sample(t, i)) lowest = std::min(lowest, sample(t, i).volume);
        }
        if (std::isfinite(lowest)) v0 = lowest;
    }

    canvas.pen.colour = colour;
    canvas.pen.width = kTracePen;
    bool first = true;
    for (std::int64_t i = s; i <= e - 1; ++i) {
        if (!has_sample(t, i)) continue;
        const std::int32_t x = l + trunc_toward_zero(kTraceTimeScale * static_cast<double>(i - s));
        const std::int32_t y = kTraceY - round_half_up(kTraceVolumeScale * (sample(t, i).volume - v0));
        if (first) {
            canvas.move_to(x, y);
            first = false;
        } else {
            canvas.line_to(x, y);
        }
    }

    if (svc && has_sample(t, e)) {
        // Halfway between the zero line and the end volume's height above the lowest volume; a trial too
        // short for the search measures from its end volume.
        if (!std::isfinite(v_min)) v_min = sample(t, e).volume;
        const Colour green = ink(kGreen, input.settings->monochrome);
        canvas.pen.colour = green;
        canvas.font.colour = green;
        const std::int32_t y_end =
            trunc_toward_zero(kTraceY - kTraceVolumeScale * (sample(t, e).volume - v_min));
        canvas.text_out(l - 600 + static_cast<std::int32_t>(e), (y_end + kTraceY) / 2, input.texts->txt_svc);
        canvas.font.colour = kBlack;
    }
}

void draw_cumulative_volume(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                            Colour colour) {
    const core::test_record* t = test_of(*input.session, test);
    if (!t) return;
    const std::int32_t l = left_edge(page);
    const std::int32_t rate = input.session->sample_rate;
    canvas.pen.colour = colour;
    canvas.move_to(l + 100, kCumulativeY);
    if (rate <= 0) return;
    double expired = 0;  // 1/15 L per sample, negative
    for (std::int64_t i = kCumulativeFirst; i <= static_cast<std::int64_t>(t->n_samples) - 4; ++i) {
        if (!has_sample(*t, i)) break;
        const double flow = sample(*t, i).flow;
        if (flow <= 0) expired += flow;
        const std::int32_t p = trunc_toward_zero(kCumulativeStep * static_cast<double>(i - kCumulativeFirst));
        const std::int32_t q = trunc_toward_zero(expired / rate);
        canvas.line_to(l + kCumulativeStepWidth * p,
                       kCumulativeY + trunc_toward_zero(kCumulativeVolumeScale * q));
    }
}

}  // namespace spiro::report
