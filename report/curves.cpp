/*
 * Turns a session's stored trials into canvas lines for the FVC page, scaling sample volume and
 * flow, or time per sample, into report units from fixed baselines and the graph's left edge. Each
 * measured drawer looks the trial up with trial_of and returns when it is absent. It then sets the
 * pen and walks the sample indices from start_index to end_index. Flow-volume loops go through
 * tile_loop or large_loop. The two time drawers share trace_trial, each with a lambda that maps
 * time and volume to a point. The predicted curve uses only the norm block.
 */
#include "report/curves.h"

#include <algorithm>
#include <vector>

#include "report/colours.h"
#include "report/graph_geometry.h"
#include "report/page_model.h"
#include "report/trial_access.h"

namespace spiro::report {

namespace {

constexpr std::int32_t kLoopPen = 20;
constexpr std::int32_t kThinPen = 10;
constexpr std::int32_t kBaselineY = 11000;    // flow-volume and comparison graphs
constexpr std::int32_t kVolumeTimeY = 21300;  // volume-time graph's zero volume
constexpr std::int32_t kDropY = 4450;         // top of the volume-time drop
constexpr double kLargeVolumeScale = 33.1;    // per 1/30 L
constexpr double kLargeExpFlowScale = 33.27;  // per 1/15 L/s, expiratory
constexpr double kLargeInsFlowScale = 33.1;   // per 1/15 L/s, inspiratory
constexpr double kTileScale = 5.6;
constexpr double kTimeScale = 2.95;              // per sample
constexpr double kVolumeTimeVolumeScale = 16.5;  // per 1/30 L
constexpr double kDropVolumeScale = 33;          // per 1/30 L

void tile_loop(Canvas& canvas, const core::test_record& t, const core::curve& c, Point origin) {
    const bool expiratory = c.peak < 0;
    const double sv = c.start_volume;
    const std::int32_t xs = expiratory ? 0 : round_half_up(kTileScale * (sv - c.end_volume));
    canvas.move_to(origin.x + xs, origin.y);
    for (std::int64_t i = c.start_index; i <= c.end_index; ++i) {
        // A missing sample is skipped and the walk goes on, so the line bridges the gap.
        if (!has_sample(t, i)) continue;
        const auto& p = sample(t, i);
        canvas.line_to(origin.x + xs + round_half_up(kTileScale * (p.volume - sv)),
                       origin.y + round_half_up(kTileScale * p.flow));
    }
}

void large_loop(Canvas& canvas, const core::test_record& t, const core::curve& c, std::int32_t x0,
                bool comparison) {
    const double sv = c.start_volume;
    // Expiratory branch: min keeps every point on or above the baseline. Flow −100 gives y = 11000
    // − 3327 = 7673, while any positive flow stays at 11000.
    if (c.peak < 0) {
        Point previous{x0, kBaselineY};
        canvas.move_to(previous.x, previous.y);
        for (std::int64_t i = c.start_index; i <= c.end_index; ++i) {
            if (!has_sample(t, i)) continue;
            const auto& p = sample(t, i);
            const Point point{x0 + round_half_up(kLargeVolumeScale * (p.volume - sv)),
                              std::min(kBaselineY, kBaselineY + round_half_up(kLargeExpFlowScale * p.flow))};
            // previous starts at the loop's origin, so a mark on the first sample still draws its
            // curve segment from there.
            if (!comparison && i == c.zero_index) {
                // The time-zero mark: a drop from the point to the baseline, then the curve up to the point.
                canvas.move_to(point.x, point.y);
                canvas.line_to(point.x, kBaselineY);
                canvas.move_to(previous.x, previous.y);
            }
            canvas.line_to(point.x, point.y);
            previous = point;
        }
        // Closes the loop on the baseline at the end volume's x, even when the last samples were
        // missing.
        canvas.line_to(x0 + round_half_up(kLargeVolumeScale * (c.end_volume - sv)), kBaselineY);
        return;
    }
    // Inspiratory: the loop starts right of the origin by the inspired volume and closes at the origin.
    x0 += round_half_up(kLargeVolumeScale * (sv - c.end_volume));
    canvas.move_to(x0, kBaselineY);
    for (std::int64_t i = c.start_index; i <= c.end_index; ++i) {
        if (!has_sample(t, i)) continue;
        const auto& p = sample(t, i);
        // No clamp here: inspiratory points may fall on either side of the baseline.
        canvas.line_to(x0 + round_half_up(kLargeVolumeScale * (p.volume - sv)),
                       kBaselineY + round_half_up(kLargeInsFlowScale * p.flow));
    }
    canvas.line_to(x0 + round_half_up(kLargeVolumeScale * (c.end_volume - sv)), kBaselineY);
}

}  // namespace

void draw_flow_volume_loop(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                           std::int32_t curve, bool comparison, bool large, Colour colour) {
    // When the trial is absent, nothing is drawn and the pen is left as it was.
    const core::curve* c = trial_of(*input.session, test, curve);
    if (!c) return;
    const core::test_record& t = *test_of(*input.session, test);
    canvas.pen.colour = colour;
    canvas.pen.width = kLoopPen;
    // A zero peak draws nothing, yet the pen still ends in the given colour at width 10.
    if (c->peak != 0) {
        if (large) {
            // The comparison graph starts 8000 report units (80 mm) right of the page's left edge.
            large_loop(canvas, t, *c, left_edge(page) + (comparison ? 8000 : 0), comparison);
        } else {
            tile_loop(canvas, t, *c, tile_origin(page, test));
        }
    }
    canvas.pen.width = kThinPen;
}

// One line through the trial's samples from its start to its end; `point_of` places each sample from its
// time since the start (report units, one kTimeScale a sample) and its volume above the start's.
template <typename PointOf>
void trace_trial(Canvas& canvas, const core::test_record& t, const core::curve& c, PointOf point_of) {
    // A missing first sample draws nothing. A later missing sample ends the line there, unlike the
    // loops, which skip it.
    if (!has_sample(t, c.start_index)) return;
    const double v_start = sample(t, c.start_index).volume;
    double time = 0;
    for (std::int64_t i = c.start_index; i <= c.end_index && has_sample(t, i); ++i) {
        // Time advances before the first point, so the first sample sits one step (2.95) from the
        // start, and the third sits at round(8.85) = 9.
        time += kTimeScale;
        const Point p = point_of(time, sample(t, i).volume - v_start);
        if (i == c.start_index) {
            canvas.move_to(p.x, p.y);
        } else {
            canvas.line_to(p.x, p.y);
        }
    }
}

void draw_volume_time_curve(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                            std::int32_t curve, Colour colour) {
    const core::curve* c = trial_of(*input.session, test, curve);
    if (!c) return;
    const core::test_record& t = *test_of(*input.session, test);
    canvas.pen.colour = colour;
    canvas.pen.width = kLoopPen;
    const std::int32_t l = left_edge(page);
    trace_trial(canvas, t, *c, [l](double time, double volume) {
        // Volume rises upward from y 21300: a volume 30 above the start's is drawn at 21300 − 495
        // = 20805.
        return Point{l + round_half_up(time), kVolumeTimeY - round_half_up(kVolumeTimeVolumeScale * volume)};
    });
    canvas.pen.colour = kBlack;
}

void draw_volume_time_drop(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                           std::int32_t curve, Colour colour) {
    const core::curve* c = trial_of(*input.session, test, curve);
    if (!c) return;
    const core::test_record& t = *test_of(*input.session, test);
    canvas.pen.colour = colour;
    canvas.pen.width = kThinPen;
    const std::int32_t l = left_edge(page);
    trace_trial(canvas, t, *c, [l](double time, double volume) {
        // Volume runs across and time runs down from y 4450, at twice the volume-time graph's
        // volume scale.
        return Point{l + round_half_up(kDropVolumeScale * volume), kDropY + round_half_up(time)};
    });
    canvas.pen.colour = kBlack;
}

void draw_predicted_curve(Canvas& canvas, const ReportInput& input, const Rect& page) {
    const predicted::NormBlock& n = *input.norm;
    const std::int32_t l = left_edge(page);
    canvas.pen.colour = ink(kLime, input.settings->monochrome);
    canvas.pen.width = kLoopPen;
    // The whole y is rounded after subtracting. With fvc_pred 4.0 and pef_pred 8.0, the peak point
    // is (l + 554, 7000) and the curve ends at (l + 3960, 11000).
    const auto point = [&](double litres, double flow) {
        return Point{l + round_half_up(990 * litres), round_half_up(kBaselineY - 500 * flow)};
    };
    std::vector<Point> points = {point(0, 0), point(0.14 * n.fvc_pred, n.pef_pred)};
    // A non-positive FEF prediction is left out, and the line joins its neighbours directly.
    if (n.fef25_pred > 0) points.push_back(point(0.25 * n.fvc_pred, n.fef25_pred));
    if (n.fef50_pred > 0) points.push_back(point(0.5 * n.fvc_pred, n.fef50_pred));
    if (n.fef75_pred > 0) points.push_back(point(0.75 * n.fvc_pred, n.fef75_pred));
    points.push_back(point(n.fvc_pred, 0));
    canvas.move_to(points.front().x, points.front().y);
    // Unlike the measured drawers, this one does not reset the pen, which stays in this colour at
    // width 20.
    for (std::size_t k = 1; k < points.size(); ++k) canvas.line_to(points[k].x, points[k].y);
}

}  // namespace spiro::report
