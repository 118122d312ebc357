/*
 * Draws one test's flow-time inset, its tilt chart and the per-axis tilt verdicts onto the report
 * canvas. The inset plots each flow sample, taken relative to the first, against its index, in the
 * trial's ink inside the trial's start..end range and grey outside it. The tilt chart feeds the
 * motion channels through a local device::TiltState, once for roll and once for pitch, and draws
 * each angle in a strip against the trial's volume and in a box against time. Both passes raise
 * the caller's TiltMaxima, so draw_tilt_verdicts must run after the charts whose maxima it
 * reports.
 */
#include "report/tilt_chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/motion_channels.h"
#include "device/tilt.h"
#include "report/colours.h"
#include "report/graph_geometry.h"
#include "report/page_model.h"
#include "report/trial_access.h"

namespace spiro::report {

namespace {

// The rounded boxes of this chart are drawn with corner ellipses of 250 by 250.
constexpr std::int32_t kCornerRadius = 125;

constexpr std::int32_t kFirstMotionIndex = 50;  // earlier motion values are not used
constexpr int kSettlingCalls = 20;              // fills the averager's history before the trace
constexpr double kUnitsPerDegree = 4;
constexpr double kBoxTimeScale = 1.2;     // per motion value (0.3 per sample)
constexpr double kStripVolumeScale = 33;  // per 1/30 L
constexpr double kTiltLimit = 35;         // degrees
// Motion value j lines up with vol_flow sample 4 j: index 50, the first one used, pairs with
// sample 200.
constexpr std::int32_t kSamplesPerMotionValue = 4;

}  // namespace

void draw_flow_time_inset(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                          std::int32_t curve, Colour colour) {
    const core::curve* c = trial_of(*input.session, test, curve);
    if (!c) return;
    const core::test_record& t = *test_of(*input.session, test);
    const std::uint8_t monochrome = input.settings->monochrome;

    canvas.pen.colour = kBlack;
    canvas.round_rect(regions::kFlowTimeInsetBox.on(page), kCornerRadius, kCornerRadius);
    const Colour inside = ink(colour, monochrome);
    const Colour outside = ink(kGray, monochrome);
    // The inset has one flow scale both ways (y_up == y_down).
    const GraphRegion& inset = regions::kFlowTimeInset;
    const Point origin = inset.origin(page);
    canvas.move_to(origin.x, origin.y);
    // The pen already stands at the origin, so a test with no samples ends up with only the frame
    // drawn.
    if (!has_sample(t, 0)) return;
    const double f0 = sample(t, 0).flow;
    // The cast happens before the subtraction, so an n_samples below 4 gives a negative bound and
    // no iterations. With n_samples 100, j runs 0..96. The loop also stops at the first index
    // missing from vol_flow.
    for (std::int64_t j = 0; j <= static_cast<std::int64_t>(t.n_samples) - 4 && has_sample(t, j); ++j) {
        canvas.pen.colour = j >= c->start_index && j <= c->end_index ? inside : outside;
        // The flow is taken relative to the first sample, so j = 0 lands exactly on the origin.
        // y_up serves both signs because the inset has a single flow scale.
        canvas.line_to(origin.x + trunc_toward_zero(inset.x_scale * static_cast<double>(j)),
                       origin.y + trunc_toward_zero(inset.y_up * (sample(t, j).flow - f0)));
    }
}

void draw_tilt_chart(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                     std::int32_t curve, Colour colour, TiltMaxima& maxima) {
    if (input.session->channel_flag != core::kMotionChannelFlag) return;
    const core::curve* c = trial_of(*input.session, test, curve);
    if (!c) return;
    const core::test_record& t = *test_of(*input.session, test);
    const std::int32_t l = left_edge(page);

    // Frames and labels.
    canvas.pen.colour = kBlack;
    canvas.round_rect(regions::kTiltTimeBox.on(page), kCornerRadius, kCornerRadius);
    canvas.pen.colour = kGray;
    // The two strips overlap by 30 units (5970 against 6000), so they share their dividing edge.
    canvas.round_rect({l, 5000, l + 7300, 6000}, kCornerRadius, kCornerRadius);
    canvas.round_rect({l, 5970, l + 7300, 7000}, kCornerRadius, kCornerRadius);
    canvas.font = report_font(input.report, 7, true, kGray);
    canvas.text_out(l + 2000, 5000, "Forward Back Tilt");
    canvas.text_out(l + 2000, 6000, "Left Right Tilt");
    canvas.text_out(l + 50, 5150, "Forward");
    canvas.text_out(l + 50, 5650, "Back");
    canvas.text_out(l + 50, 6150, "Right");
    canvas.text_out(l + 50, 6650, "Left");
    canvas.text_out(l + 6850, 5000, " 90");
    canvas.text_out(l + 6850, 5300, "  0");
    canvas.text_out(l + 6850, 5700, " 90");
    canvas.text_out(l + 6850, 6000, " 90");
    canvas.text_out(l + 6850, 6300, "  0");
    canvas.text_out(l + 6850, 6700, " 90");

    const Colour trace = input.settings->monochrome == 1 ? kGray : colour;
    // There is no bounds check here. Every call is guarded by has_motion, either directly or by
    // the check on index 50 below.
    const auto motion = [&](std::int64_t j, const std::vector<std::int32_t>& channel) {
        return static_cast<double>(channel[static_cast<std::size_t>(j)]);
    };
    const auto has_motion = [&](std::int64_t j) {
        const auto n = static_cast<std::size_t>(j);
        return j >= 0 && n < t.accel1.size() && n < t.accel2.size() && n < t.accel3.size();
    };
    // Index 50 must be present in all three channels, or no trace is drawn. The frames and labels
    // above are drawn anyway.
    if (!has_motion(kFirstMotionIndex)) return;
    // The strip's x is the volume above the trial's first sample. It is measured from 0 when that
    // sample is missing.
    const double v_start = has_sample(t, c->start_index) ? sample(t, c->start_index).volume : 0;

    device::TiltState tilt;
    tilt.accel_up_x = input.accel_up_x;
    tilt.accel_up_z = input.accel_up_z;
    // The pointer to member picks the angle each pass reads. The roll pass draws at row offset 800
    // with its sign kept, and the pitch pass draws at 1800 negated.
    struct Pass {
        double device::TiltState::*angle;
        double sign;
        std::int32_t row;
    };
    const Pass passes[] = {{&device::TiltState::tilt_roll, 1, 800},
                           {&device::TiltState::tilt_pitch, -1, 1800}};
    for (const Pass& pass : passes) {
        // The state is not reset between passes, so the pitch pass re-settles from wherever the
        // roll pass left the averager.
        for (int k = 0; k < kSettlingCalls; ++k) {
            device::calculate_acceleration(tilt, motion(kFirstMotionIndex, t.accel1),
                                           motion(kFirstMotionIndex, t.accel2),
                                           motion(kFirstMotionIndex, t.accel3));
        }
        // The first points sit at the settled angle. A roll of 10 degrees gives a = 40, so the
        // strip starts at y 4700 + 800 + 40 = 5540 and x = l, which is zero volume.
        double a = pass.sign * kUnitsPerDegree * (tilt.*pass.angle);
        Point strip{l, 4700 + pass.row + round_half_up(a)};
        Point box{l + 9010, 14200 + pass.row + round_half_up(a)};
        double time = 0;
        for (std::int64_t j = kFirstMotionIndex;
             j <= static_cast<std::int64_t>(t.n_channel) - 1 && has_motion(j); ++j) {
            time += kBoxTimeScale;
            device::calculate_acceleration(tilt, motion(j, t.accel1), motion(j, t.accel2),
                                           motion(j, t.accel3));
            // Both maxima are raised in both passes and never lowered. They therefore accumulate
            // over every test drawn with the same TiltMaxima.
            maxima.roll = std::max(maxima.roll, std::abs(tilt.tilt_roll));
            maxima.pitch = std::max(maxima.pitch, std::abs(tilt.tilt_pitch));
            const double angle = tilt.*pass.angle;
            a = pass.sign * kUnitsPerDegree * angle;
            const std::int64_t i = kSamplesPerMotionValue * j;
            // Only motion values whose sample lies inside the trial's inclusive range extend the
            // strip. `strip` keeps its last point across gaps, so the next in-range segment joins
            // from there.
            if (i >= c->start_index && i <= c->end_index && has_sample(t, i)) {
                // A single segment turns red when its angle passes 35 degrees. The pen is then
                // reset so that the box segment below stays in the trace colour.
                canvas.pen.colour = std::abs(angle) > kTiltLimit ? kRed : trace;
                // The volume rise is scaled by 33 and rounded: 1.5 above the start gives 49.5,
                // which rounds to 50 units right of l.
                const Point to{l + round_half_up(kStripVolumeScale * (sample(t, i).volume - v_start)),
                               round_half_up(4700 + pass.row + a)};
                canvas.move_to(strip.x, strip.y);
                canvas.line_to(to.x, to.y);
                strip = to;
                canvas.pen.colour = trace;
            } else {
                canvas.pen.colour = kGray;
            }
            // Time grows by 1.2 per motion value, so the tenth value after index 50 lands at x = l
            // + 9010 + 12. Box segments outside the trial are grey.
            const Point to{l + 9010 + round_half_up(time), 14200 + pass.row + round_half_up(a)};
            canvas.move_to(box.x, box.y);
            canvas.line_to(to.x, to.y);
            box = to;
        }
    }
}

void draw_tilt_verdicts(Canvas& canvas, const ReportInput& input, const Rect& page,
                        const TiltMaxima& maxima) {
    if (input.session->channel_flag != core::kMotionChannelFlag) return;
    const std::int32_t l = left_edge(page);
    canvas.font = report_font(input.report, 7, true, kBlack);
    const auto verdict = [&](double largest, std::int32_t y) {
        // The test is strictly greater than 35, so a largest tilt of exactly 35 degrees reads
        // "Angle OK".
        const bool beyond = largest > kTiltLimit;
        canvas.font.colour = beyond ? kRed : kBlue;  // both keep their colour in monochrome
        canvas.text_out(l + 4300, y, beyond ? "Angle > 35 degrees!" : "Angle OK");
    };
    verdict(maxima.roll, 5000);
    verdict(maxima.pitch, 6000);
    // Later text drawn with this font comes out black again instead of in the last verdict's
    // colour.
    canvas.font.colour = kBlack;
}

}  // namespace spiro::report
