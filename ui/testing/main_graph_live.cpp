// The main graph as the acquisition's live-feedback sink: the traces per sample, the times block, the
// raw-signal gauge.
#include "core/consultation_store.h"
#include "device/device_state.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "ui/testing/main_graph.h"

#include <algorithm>
#include <string>

#include "testing/graph_number_format.h"
#include "testing/graph_readouts.h"
#include "workstation/main_graph_actions.h"
#include "workstation/workstation.h"

namespace spiro::testing {

using platform::BrushStyle;
using platform::PenStyle;
using platform::Surface;

namespace {

// A label followed by ": " (only a blank when the text already ends with a colon, as some texts of the table
// do, so that no colon is doubled).
std::string labelled(const std::string& text) {
    return !text.empty() && text.back() == ':' ? text + " " : text + ": ";
}

}  // namespace

// The status line and its progress bar were written by the live feedback (device::StatusLineFeedback); they
// are shown with the frame.
void MainGraph::progress_phase(device::ProgressPhase /*phase*/) {
    pending_status_ = true;
    defer_to_frame();
}

void MainGraph::progress(std::int32_t /*position*/) {
    pending_status_ = true;
    defer_to_frame();
}

void MainGraph::status_prompt(device::StatusPrompt /*prompt*/, std::int32_t /*number*/) {
    pending_status_ = true;
    defer_to_frame();
}

void MainGraph::flow_formula(device::FlowFormula formula) {
    switch (formula) {
        case device::FlowFormula::continuation:
            live_segment_colour_ = kContinuationPen;
            break;
        case device::FlowFormula::polynomial:
            live_segment_colour_ = kPolynomialPen;
            break;
        case device::FlowFormula::table:
            live_segment_colour_ = kTablePen;
            break;
    }
}

// The counts of this sample; the block is drawn with the frame.
void MainGraph::show_test_data() {
    if (!main_surface_.has_size()) return;
    const std::int32_t rate = workstation::session_sample_rate(ws_);
    const device::AcquisitionState& acq = ws_.device->acquisition;
    pending_times_ = LiveTimes{acq.exp_sample_count, acq.insp_sample_count, acq.live.vt_points, rate};
    defer_to_frame();
}

void MainGraph::show_info(bool first_draw) {
    if (hooks_.show_info) hooks_.show_info(first_draw);
}

void MainGraph::plot(const device::LivePoint& p) {
    const std::uint32_t curve_colour = ws_.testing->graph.curve_colour;
    // Flow-volume trace: from the pen's position to the sample's point.
    const QPoint from = main_surface_.pen_position();
    main_surface_.set_pen_colour(live_segment_colour_);
    // A trace resting on its last pixel draws nothing, and the frame has nothing of it to show.
    if (main_surface_.line_to(p.fv_px, p.fv_py)) {
        show_main_area(std::min(from.x(), p.fv_px), std::min(from.y(), p.fv_py),
                       std::max(from.x(), p.fv_px) + 1, std::max(from.y(), p.fv_py) + 1);
    }
    main_surface_.set_pen_colour(curve_colour);
    live_segment_colour_ = curve_colour;

    // Volume-time trace: one continuous line from the test's first sample. The composite window shows the
    // trace's new segments with the frame; the whole picture at the trace's first point (what Start drew
    // on the composite before it, its grid or a clean picture, is shown with it) or when the grid was drawn
    // just now.
    const bool whole = composite_due_.has_value() || !vt_trace_begun_;
    Surface& vt = composite();
    vt.set_pen_colour(curve_colour);
    if (vt_trace_begun_) {
        const QPoint vt_from = vt.pen_position();
        vt.line_to(p.vt_px, p.vt_py);
        const QPoint top_left(std::min(vt_from.x(), p.vt_px), std::min(vt_from.y(), p.vt_py));
        const QPoint bottom_right(std::max(vt_from.x(), p.vt_px), std::max(vt_from.y(), p.vt_py));
        pending_composite_area_ |= QRect(top_left, bottom_right);
    } else {
        vt.move_to(p.vt_px, p.vt_py);
        vt_trace_begun_ = true;
    }
    if (whole) pending_composite_ = true;
    defer_to_frame();
}

void MainGraph::raw_signal(const device::RawSignal& signal) {
    settle_live();
    show_amp(signal.smoothed, signal.sample);
    const int x = scale_.px(1), y = scale_.py(5), w = scale_.px(40), h = scale_.py(15);
    const QPoint pen = main_surface_.pen_position();
    main_surface_.copy_rect(x, y, w, h, main_background_, x, y);
    set_graph_font(main_surface_);
    main_surface_.set_transparent_text(true);
    main_surface_.set_text_colour(kRawSignalColour);
    main_surface_.text_out(x, y, std::to_string(signal.raw12));
    main_surface_.move_to(pen.x(), pen.y());
    show_main_area(x, y, x + w, y + h);
}

void MainGraph::show_test_data(bool show) {
    settle_live();
    if (!main_surface_.has_size()) return;
    const std::int32_t rate = show ? workstation::session_sample_rate(ws_) : ws_.session->sample_rate;
    const device::AcquisitionState& acq = ws_.device->acquisition;
    draw_test_data(show, {acq.exp_sample_count, acq.insp_sample_count, acq.live.vt_points, rate});
}

void MainGraph::draw_test_data(bool show, const LiveTimes& counts) {
    if (!main_surface_.has_size()) return;
    Surface& d = main_surface_;
    const QRect block(scale_.px(160), scale_.py(20), scale_.px(120), scale_.py(45));
    set_graph_font(d);
    const std::uint32_t scheme = light() ? 0x000000 : 0x00FF00;
    d.set_text_colour(scheme);
    d.set_transparent_text(true);
    times_drawn_ = frame_.now();
    if (show) {
        const TestTimes times =
            test_times(counts.exp_samples, counts.insp_samples, counts.all_samples, counts.sample_rate);
        const core::UiTexts& tx = ws_.texts;
        const std::uint32_t expiration_colour = expiration_time_colour(times.expiration);
        stamp_times_labels(block,
                           {{labelled(tx.txt_exp_time), labelled(tx.txt_ins_time), labelled(tx.txt_tot_time)},
                            expiration_colour,
                            scheme,
                            ws_.report->report_font_name,
                            scale_});
        const auto seconds = [&](double value) { return format_fixed2(value) + " " + tx.txt_s; };
        d.set_text_colour(expiration_colour);
        write_at(220, 20, seconds(times.expiration));
        d.set_text_colour(scheme);
        write_at(220, 35, seconds(times.inspiration));
        write_at(220, 50, seconds(times.total));
    } else {
        d.copy_rect(block.x(), block.y(), block.width(), block.height(), main_background_, block.x(),
                    block.y());
    }
    show_main_area(block.left(), block.top(), block.right() + 1, block.bottom() + 1);
}

// The block's background and labels as one picture, drawn again when the labels' look or the background
// under the block changed.
void MainGraph::stamp_times_labels(const QRect& block, const TimesLabels::Look& look) {
    if (!times_labels_.holds(main_background_, block, look)) {
        Surface& labels = times_labels_.start(main_background_, block, look);
        set_graph_font(labels);
        labels.set_transparent_text(true);
        const auto write = [&](double x, double y, const std::string& text) {
            labels.text_out(scale_.px(x) - block.x(), scale_.py(y) - block.y(), text);
        };
        labels.set_text_colour(look.expiration_colour);
        write(160, 20, look.texts[0]);
        labels.set_text_colour(look.colour);
        write(160, 35, look.texts[1]);
        write(160, 50, look.texts[2]);
    }
    main_surface_.stamp(block.x(), block.y(), times_labels_.picture());
}

void MainGraph::show_amp(int level, int raw) {
    settle_live();
    if (!main_surface_.has_size()) return;
    // Every conversion here truncates (no rounding): a gauge value v stands at (1024 - v) / 5 + 20 units.
    const auto gx = [&](double v) { return static_cast<int>(v * scale_.x); };
    const auto gy = [&](double v) { return static_cast<int>(v * scale_.y); };
    const workstation::RawGaugeLevels levels = workstation::raw_gauge_levels(ws_, level);
    const double m = levels.level;
    const bool lt = light();
    Surface& d = main_surface_;
    const QPoint pen = d.pen_position();
    const std::uint32_t pen_colour = d.pen_colour();
    const int x = gx(5), y = gy(20), w = gx(10), h = gy(224.8);
    d.copy_rect(x, y, w, h, main_background_, x, y);
    d.set_brush(BrushStyle::solid, lt ? 0xFFFFFF : 0x000000);
    d.set_pen(PenStyle::solid, 1, lt ? 0x000000 : 0xC0C0C0);
    d.rectangle(gx(5), gy(20), gx(10), gy(224.8));
    const double baseline = ws_.device->acquisition.baseline.baseline;
    d.set_brush(BrushStyle::solid, 0x0000FF);
    d.fill_rect(gx(6), gy((1023 - baseline) / 5 + 20), gx(9), gy((1025 - baseline) / 5 + 20));
    const std::uint32_t band = lt ? 0x0000FF : 0x00FFFF;
    d.set_pen(PenStyle::solid, 1, band);
    d.move_to(gx(6), gy(20));
    d.line_to(gx(9), gy(20));
    d.set_brush(BrushStyle::solid, band);
    d.fill_rect(gx(5), gy(118), gx(10), gy(126.8));
    const auto mark = [&](double units, std::uint32_t colour) {
        d.set_pen(PenStyle::solid, 1, colour);
        d.move_to(gx(6), gy(units));
        d.line_to(gx(9), gy(units));
    };
    mark(m / 5 + 20, 0x0000FF);
    mark((1024.0 - raw) / 5 + 20, lt ? 0x000080 : 0x00FFFF);
    mark(levels.lowest / 5 + 20, 0xFF0000);
    mark(levels.highest / 5 + 20, 0xFF0000);
    // The live trace goes on from where it was, in its own colour.
    d.set_pen(PenStyle::solid, 1, pen_colour);
    d.move_to(pen.x(), pen.y());
    show_main_area(x, y, x + w, y + h);
}

void MainGraph::show_graphic_info(bool show) {
    settle_live();
    if (!show || !main_surface_.has_size()) return;
    set_graph_font(main_surface_);
    main_surface_.set_text_colour(light() ? 0x000000 : 0xE47833);
    main_surface_.set_transparent_text(true);
}

}  // namespace spiro::testing
