#include "ui/testing/main_graph.h"

#include <algorithm>
#include <string>

#include "testing/analysis_series.h"
#include "testing/back_extrapolation.h"
#include "testing/best_segment.h"
#include "testing/best_tests_table.h"
#include "testing/graph_number_format.h"
#include "testing/graph_readouts.h"
#include "testing/predicted_graph_button.h"
#include "testing/repeatability.h"
#include "testing/test_summary.h"
#include "testing/trial_parameters.h"
#include "ui/testing/composite_grid.h"
#include "ui/testing/quality_panel.h"

namespace spiro::testing {

using platform::BrushStyle;
using platform::PenStyle;
using platform::Surface;

namespace {

constexpr int kArrowWidth = 20, kArrowHeight = 10;
constexpr int kFlowMonitorWidth = 902, kFlowMonitorHeight = 580;
constexpr int kCandleWidth = 500, kCandleHeight = 366;
// The graph font's weight as the grid asks for it: a very thin face.
constexpr int kGraphFontWeight = 14;

}  // namespace

MainGraph::MainGraph(workstation::Workstation& ws) : ws_(ws) {}

MainGraph::~MainGraph() {
    if (paint_box_) paint_box_->set_frame_pacer(nullptr);
}

void MainGraph::defer_to_frame() {
    frame_.request();
}

void MainGraph::tick_ended() {
    frame_.tick();
}

void MainGraph::show_frame() {
    settle_live();
    if (paint_box_) paint_box_->show_changed_areas();
}

void MainGraph::settle_live() {
    if (pending_times_) {
        const LiveTimes times = *pending_times_;
        pending_times_.reset();
        draw_test_data(true, times);
    }
    if (pending_status_) {
        pending_status_ = false;
        if (hooks_.status_changed) hooks_.status_changed();
    }
    if (pending_composite_) {
        pending_composite_ = false;
        composite_changed();
    }
}

void MainGraph::set_paint_box(platform::SurfaceView* paint_box) {
    if (paint_box_) paint_box_->set_frame_pacer(nullptr);
    paint_box_ = paint_box;
    if (paint_box_) {
        paint_box_->set_surface(&main_surface_);
        paint_box_->set_frame_pacer(&frame_);
    }
}

void MainGraph::resize_paint_box(int width, int height) {
    scale_ = graph_scale_for(width, height);
    device::LiveFeedbackState& live = ws_.device.acquisition.live;
    live.graph_x_scale = scale_.x;
    live.graph_y_scale = scale_.y;
    GraphState& g = ws_.testing.graph;
    if (g.resize_done == 0) {
        create_graph_surfaces();
        // The surfaces take the paint box's size now; a later resize changes the scales only.
        main_surface_.set_size(width, height);
        draw_main_grid();
        g.resize_done = 1;
    }
    if (g.candles_loaded == 0 && hooks_.load_candles && hooks_.load_candles(candle_surface_))
        g.candles_loaded = 1;
}

void MainGraph::create_graph_surfaces() {
    settle_live();
    predicted_undo_.reset();
    for (Surface* s : {&main_surface_, &main_background_, &arrow_pre_, &arrow_post_, &volume_time_surface_, &volume_time_background_,
                       &dolphin_surface_, &dolphin_background_, &candle_background_, &candle_surface_}) {
        s->release();
    }
}

void MainGraph::free_fast_surfaces() {
    create_graph_surfaces();
    ws_.testing.graph.resize_done = 0;
    if (paint_box_) paint_box_->update();
}

void MainGraph::set_graph_font(Surface& surface) {
    surface.set_font(ws_.report.report_font_name, scale_.px(4), scale_.py(10), kGraphFontWeight);
}

// A left-pointing arrow: its head in columns 1-6 (two pixels wide at columns 5-6 in rows 0 and 9, one
// pixel wider each row towards rows 4-5, where it spans columns 1-6), its shaft rows 4-5 from column 1
// to 18; the rest background.
void MainGraph::draw_arrow(Surface& arrow, std::uint32_t colour, std::uint32_t background) {
    arrow.set_size(kArrowWidth, kArrowHeight);
    arrow.set_brush(BrushStyle::solid, background);
    arrow.fill_rect(0, 0, kArrowWidth, kArrowHeight);
    arrow.set_brush(BrushStyle::solid, colour);
    for (int row = 0; row < kArrowHeight; ++row) {
        const int from_middle = row <= 4 ? row : kArrowHeight - 1 - row;  // 0 at rows 0 and 9, 4 at rows 4-5
        arrow.fill_rect(5 - from_middle, row, 7, row + 1);
    }
    arrow.fill_rect(1, 4, 19, 6);
}

void MainGraph::draw_main_grid() {
    settle_live();
    const bool lt = light();
    const SchemeColours c = scheme_colours(lt);
    const GraphScale& s = scale_;

    // 1. The flow monitor's surfaces and grid.
    dolphin_surface_.set_size(kFlowMonitorWidth, kFlowMonitorHeight);
    dolphin_background_.set_size(kFlowMonitorWidth, kFlowMonitorHeight);
    if (hooks_.draw_flow_monitor_grid) hooks_.draw_flow_monitor_grid(dolphin_surface_, dolphin_background_);

    // 2. The arrow pictures of the scheme.
    if (lt) {
        draw_arrow(arrow_pre_, 0x0000FF, 0xFFFFFF);
        draw_arrow(arrow_post_, 0xFF00FF, 0xFFFFFF);
    } else {
        draw_arrow(arrow_pre_, 0x00FFFF, 0x000000);
        draw_arrow(arrow_post_, 0xFF00FF, 0x000000);
    }

    // 3. The composite window's surfaces and background.
    draw_composite_grid(volume_time_surface_, volume_time_background_, lt, ws_.report.report_font_name, s, ws_.texts);

    // 4. The candle picture's surface and the main graph's two surfaces.
    candle_background_.set_size(kCandleWidth, kCandleHeight);
    const int width = main_surface_.has_size() ? main_surface_.width() : s.px(kGraphUnitsWide);
    const int height = main_surface_.has_size() ? main_surface_.height() : s.py(kGraphUnitsHigh);
    main_background_.set_size(width, height);
    main_surface_.set_size(width, height);
    Surface& d = main_surface_;
    const int bottom = height - 1;
    const int right = width - 1;

    // 5. Background.
    d.set_brush(BrushStyle::solid, c.background);
    d.fill_rect(0, 0, width, height);

    // 6. Vertical grid every litre, with a tick on the zero line.
    for (int i = 0; i <= 20; ++i) {
        const int x = s.px(30 * i);
        d.set_pen(PenStyle::solid, 1, c.grid);
        d.move_to(x, 0);
        d.line_to(x, bottom);
        d.set_pen(PenStyle::solid, 1, c.tick);
        d.move_to(x, s.py(242));
        d.line_to(x, s.py(244));
    }

    // 7. Horizontal grid every L/s; the zero-flow line in the axis colour; ticks on the left graph's edge.
    for (int i = 0; i <= 30; ++i) {
        const int y = s.py(3) + s.py(15 * i);
        d.set_pen(PenStyle::solid, 1, i == 16 ? c.axis : c.grid);
        d.move_to(1, y);
        d.line_to(s.px(600), y);
        d.set_pen(PenStyle::solid, 1, c.axis);
        d.move_to(s.px(299), y);
        d.line_to(s.px(301), y);
    }

    // 8. Text.
    set_graph_font(d);
    d.set_transparent_text(true);
    d.set_text_colour(c.label);

    // 9. Flow labels, 15 down to 1 above the zero line and 1 to 13 below it.
    for (int i = 0; i <= 28; ++i) {
        if (i == 15) continue;
        const int value = std::abs(15 - i);
        const int x = value < 10 ? s.px(290) : s.px(285);
        d.text_out(x, s.py(13) + s.py(15 * i), std::to_string(value));
    }
    // 10. The flow axis's name.
    d.text_out(s.px(285), s.py(2), ws_.texts.txt_f);
    // 11. Volume labels of both graphs, 1 to 9 litres just below the zero line.
    for (int i = 1; i <= 9; ++i) {
        const int y = s.py(6) + s.py(240);
        d.text_out(s.px(304) + s.px(30 * i) - s.px(7), y, std::to_string(i));
        d.text_out(s.px(4) + s.px(30 * i) - s.px(7), y, std::to_string(i));
    }
    // 12. The volume axis's name.
    d.text_out(s.px(582), s.py(245), ws_.texts.txt_v);

    // 13. The all-tests arrow, pointing left with its head at x 575.
    d.set_brush(BrushStyle::solid, c.arrow);
    d.fill_rect(s.px(583), s.py(227), s.px(595), s.py(233));
    d.set_pen(PenStyle::solid, 1, c.arrow);
    for (int i = 0; i <= 90; ++i) {
        const double w = i / 10.0;
        const int x = s.px(575) + s.px(w);
        d.move_to(x, s.py(230) - s.py(w));
        d.line_to(x, s.py(230) + s.py(w));
    }

    // 14. Test panel rows: middle lines (odd) and row separators (even).
    for (int k = 1; k <= 9; ++k) {
        const int y = s.py(k * kPanelRowStep);
        d.set_pen(PenStyle::solid, 1, k % 2 == 1 ? c.panel_middle : c.axis);
        d.move_to(s.px(600), y);
        d.line_to(right, y);
    }

    // 15. Test numbers.
    for (int row = 0; row < 5; ++row) {
        const int y = s.py((2 * row + 1) * kPanelRowStep - 43);
        d.text_out(s.px(682), y, std::to_string(row + 1));
        const int second = row + 6;
        d.text_out(second == 10 ? s.px(765) : s.px(772), y, std::to_string(second));
    }

    // 16. Separators of the two graphs and the two panel columns.
    d.set_pen(PenStyle::solid, 1, c.axis);
    for (const int x : {300, 600, 693}) {
        d.move_to(s.px(x), 1);
        d.line_to(s.px(x), bottom);
    }

    // 17. The clean background.
    main_background_.copy_rect(0, 0, width, height, main_surface_, 0, 0);
    d.set_pen(PenStyle::solid, 1, ws_.testing.graph.curve_colour);
    blit_main_graph();
}

void MainGraph::show_main_area(int x1, int y1, int x2, int y2) {
    if (paint_box_) paint_box_->show_area(x1, y1, x2, y2);
}

void MainGraph::show_path_area(const PenPath& path) {
    if (!paint_box_ || path.empty()) return;
    int x1 = path.front().x, x2 = x1, y1 = path.front().y, y2 = y1;
    for (const PenStep& p : path) {
        x1 = std::min(x1, p.x);
        x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y);
        y2 = std::max(y2, p.y);
    }
    paint_box_->show_area(x1, y1, x2 + 1, y2 + 1);
}

void MainGraph::paint(Surface& surface, const PenPath& path) {
    for (const PenStep& p : path) {
        if (p.draw) {
            surface.line_to(p.x, p.y);
        } else {
            surface.move_to(p.x, p.y);
        }
    }
}

void MainGraph::blit_main_graph() {
    settle_live();
    if (paint_box_) paint_box_->update();
}

void MainGraph::clear_all() {
    settle_live();
    predicted_undo_.reset();
    if (!main_surface_.has_size()) return;
    main_surface_.copy_rect(0, 0, main_surface_.width(), main_surface_.height(), main_background_, 0, 0);
    blit_main_graph();
    if (hooks_.show_mode) hooks_.show_mode();
}

void MainGraph::clear_left_graph() {
    settle_live();
    predicted_undo_.reset();
    const int x = scale_.px(1), y = scale_.py(2), w = scale_.px(300), h = scale_.py(464);
    main_surface_.copy_rect(x, y, w, h, main_background_, x, y);
    show_main_area(x, y, x + w, y + h);
    if (hooks_.show_mode) hooks_.show_mode();
}

void MainGraph::clear_right_graph() {
    settle_live();
    const int x = scale_.px(301), y = scale_.py(2), w = scale_.px(299) - 1, h = scale_.py(464) - 1;
    main_surface_.copy_rect(x, y, w, h, main_background_, x, y);
    show_main_area(x, y, x + w, y + h);
}

// ---- Curves ----

void MainGraph::start_live_pen(std::uint32_t colour) {
    settle_live();
    ws_.testing.graph.curve_colour = colour;
    live_segment_colour_ = colour;
    main_surface_.set_pen(PenStyle::solid, 1, colour);
    main_surface_.move_to(scale_.px(150), scale_.py(kZeroFlowY));
    volume_time_surface_.set_pen(PenStyle::solid, 1, colour);
    vt_trace_begun_ = false;
}

void MainGraph::show_selected(int test, int curve, std::uint32_t colour) {
    settle_live();
    if (test < 1 || test > core::kMaxTests) return;
    const PenPath path = selected_curve_path(ws_.session.test(test), curve, scale_);
    main_surface_.set_pen(PenStyle::solid, 1, colour);
    paint(main_surface_, path);
    show_path_area(path);
}

void MainGraph::draw_best_curve(int test, int curve, int side, int target, std::uint32_t colour) {
    settle_live();
    if (test < 1 || test > core::kMaxTests) return;
    const PenPath path =
        stored_curve_path(ws_.session.test(test), test, curve, side == 1 ? GraphSide::right : GraphSide::left,
                          target == 1 ? CurveTarget::graph : CurveTarget::thumbnail, scale_);
    if (path.empty()) return;
    main_surface_.set_pen(PenStyle::solid, 1, colour);
    paint(main_surface_, path);
    show_path_area(path);
}

void MainGraph::draw_test_curves(int test) {
    settle_live();
    if (test < 1 || test > core::kMaxTests) return;
    const core::test_record& t = ws_.session.test(test);
    const std::uint32_t colour = test_colour(light(), t.post == 1);
    draw_best_curve(test, t.best_exp_curve, 1, 0, colour);
    draw_best_curve(test, t.best_ins_curve, 1, 0, colour);
}

void MainGraph::draw_predicted_graph(double pef, double fvc, double fef25, double fef50, double fef75) {
    settle_live();
    main_surface_.set_pen(PenStyle::solid, 1, scheme_colours(light()).predicted);
    ws_.device.acquisition.live.fv_zero_y = kZeroFlowY;
    const PenPath path = predicted_outline_path(pef, fvc, fef25, fef50, fef75, scale_);
    if (path.empty() || !main_surface_.has_size()) return;
    // The pixels the outline may touch: its points' box, one pixel wider on every side.
    int x1 = path.front().x, x2 = x1, y1 = path.front().y, y2 = y1;
    for (const PenStep& p : path) {
        x1 = std::min(x1, p.x);
        x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y);
        y2 = std::max(y2, p.y);
    }
    const QRect area = QRect(QPoint(x1 - 1, y1 - 1), QPoint(x2 + 1, y2 + 1)).intersected(main_surface_.image().rect());
    OutlineUndo undo{area, main_surface_.image().copy(area), {}};
    paint(main_surface_, path);
    main_surface_.move_to(path.front().x, path.front().y);
    undo.after = main_surface_.image().copy(area);
    predicted_undo_ = std::move(undo);
    show_path_area(path);
}

void MainGraph::remove_predicted_graph() {
    settle_live();
    if (!predicted_undo_ || !main_surface_.has_size()) return;
    const OutlineUndo undo = std::move(*predicted_undo_);
    predicted_undo_.reset();
    if (undo.area.isEmpty() || !main_surface_.image().rect().contains(undo.area)) return;
    QImage now = main_surface_.image().copy(undo.area);
    bool changed = false;
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x) {
            const QRgb drawn = undo.after.pixel(x, y);
            if (drawn == undo.before.pixel(x, y) || now.pixel(x, y) != drawn) continue;
            now.setPixel(x, y, undo.before.pixel(x, y));
            changed = true;
        }
    }
    if (!changed) return;
    main_surface_.draw_image(undo.area.x(), undo.area.y(), now);
    show_main_area(undo.area.left(), undo.area.top(), undo.area.right() + 1, undo.area.bottom() + 1);
}

void MainGraph::draw_test_volume_time(int test, int curve, std::uint32_t colour) {
    settle_live();
    if (test < 1 || test > core::kMaxTests) return;
    const core::test_record& t = ws_.session.test(test);
    Surface& vt = volume_time_surface_;
    const SchemeColours c = scheme_colours(light());

    // 1. Pen and caption.
    vt.set_pen(PenStyle::solid, 1, colour);
    vt.move_to(25, 500);
    vt.set_font(ws_.report.report_font_name, 0, 14, 400);
    vt.set_transparent_text(true);
    vt.set_text_colour(c.composite_text);
    vt.text_out(580, 230, ws_.texts.txt_time);

    // 2-3. The value lists (left empty while a test runs).
    VolumeTimePicture picture =
        volume_time_picture(t, curve, ws_.session.sample_rate, ws_.testing.test_running == 1);
    GraphState& g = ws_.testing.graph;
    g.vt_list_captions = {"Volume vs. Time", "Flow vs. Time"};
    g.volume_time_lines = std::move(picture.volume_lines);
    g.flow_time_lines = std::move(picture.flow_lines);
    g.time_lines = std::move(picture.time_lines);
    if (hooks_.value_lists_changed) hooks_.value_lists_changed();

    // 4-5. The whole test, 27.4 pixels a litre with its lowest volume on y = 500.
    paint(vt, thin_to_columns(picture.whole_test));
    // 6. The box around the trial.
    if (picture.trial_box) {
        const auto [x1, y1, x2, y2] = *picture.trial_box;
        vt.set_pen(PenStyle::solid, 1, kTrialBoxColour);
        vt.move_to(x1, y1);
        vt.line_to(x2, y1);
        vt.line_to(x2, y2);
        vt.line_to(x1, y2);
        vt.line_to(x1, y1);
    }
    // 7. The integrated expiratory flow, in the test's colour.
    vt.set_pen(PenStyle::solid, 1, colour);
    if (!picture.whole_test.empty()) paint(vt, thin_to_columns(picture.expired_trace));

    // 8. The trial's own details, then the composite window shows the surface.
    draw_trial_quality(ws_, vt, test, curve, colour);
    if (hooks_.show_trial_quality) hooks_.show_trial_quality(test, curve, colour);
    composite_changed();
}

void MainGraph::show_grade(const SessionGrades& grades) {
    settle_live();
    if (!main_surface_.has_size()) return;
    draw_grade_panel(ws_, main_surface_, main_background_, scale_, grades);
    show_main_area(scale_.px(370), scale_.py(10), scale_.px(570), scale_.py(80));
    show_main_area(scale_.px(310), scale_.py(5), scale_.px(590), scale_.py(20));
}

void MainGraph::clear_vol_time() {
    settle_live();
    volume_time_surface_.copy_rect(0, 0, volume_time_surface_.width(), volume_time_surface_.height(), volume_time_background_, 0, 0);
    composite_changed();
}

void MainGraph::composite_changed() {
    if (hooks_.composite_changed) hooks_.composite_changed();
}

void MainGraph::predicted_graph_click(platform::Messages& messages) {
    const bool was_shown = ws_.testing.graph.predicted_shown == 1;
    const std::optional<PredictedOutline> outline =
        toggle_predicted_graph({ws_.testing.graph, ws_.session, ws_.settings, ws_.core.store.test_type,
                                ws_.predicted.norm, ws_.texts},
                               messages);
    if (outline) {
        draw_predicted_graph(outline->pef, outline->fvc, outline->fef25, outline->fef50, outline->fef75);
    } else if (was_shown && ws_.testing.graph.predicted_shown == 0) {
        remove_predicted_graph();
    }
}

// ---- Live feedback ----

void MainGraph::progress_phase(device::ProgressPhase phase) {
    progress_phase_ = phase;
    pending_status_ = true;
    defer_to_frame();
}

void MainGraph::progress(std::int32_t position) {
    ws_.device.link.status_bar.progress = position;
    pending_status_ = true;
    defer_to_frame();
}

void MainGraph::status_prompt(device::StatusPrompt prompt, std::int32_t number) {
    ws_.device.link.status_bar.static_text3 = device::status_prompt_text(ws_.texts, prompt, number);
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
    core::ses& s = ws_.session;
    if (s.sample_rate == 0) s.sample_rate = kFallbackSampleRate;
    const device::AcquisitionState& acq = ws_.device.acquisition;
    pending_times_ = LiveTimes{acq.exp_sample_count, acq.insp_sample_count, acq.live.vt_points, s.sample_rate};
    defer_to_frame();
}

void MainGraph::show_info(bool first_draw) {
    if (hooks_.show_info) hooks_.show_info(first_draw);
}

void MainGraph::plot(const device::LivePoint& p) {
    const std::uint32_t curve_colour = ws_.testing.graph.curve_colour;
    // Flow-volume trace: from the pen's position to the sample's point.
    const QPoint from = main_surface_.pen_position();
    main_surface_.set_pen_colour(live_segment_colour_);
    main_surface_.line_to(p.fv_px, p.fv_py);
    main_surface_.set_pen_colour(curve_colour);
    live_segment_colour_ = curve_colour;
    show_main_area(std::min(from.x(), p.fv_px), std::min(from.y(), p.fv_py), std::max(from.x(), p.fv_px) + 1,
                   std::max(from.y(), p.fv_py) + 1);

    // Volume-time trace: one continuous line from the test's first sample.
    volume_time_surface_.set_pen_colour(curve_colour);
    if (vt_trace_begun_) {
        volume_time_surface_.line_to(p.vt_px, p.vt_py);
    } else {
        volume_time_surface_.move_to(p.vt_px, p.vt_py);
        vt_trace_begun_ = true;
    }
    // The composite window shows the trace with the frame.
    pending_composite_ = true;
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

// ---- Test panel ----

namespace {

constexpr double kPanelStep = 45.4;  // half a test row, window units

// The panel column's anchor (window units) and the row's middle line of a slot's test.
double slot_anchor_units(int slot) {
    return slot <= 10 ? 664.0 : 757.0;
}
double slot_middle_units(int slot) {
    const int q = (slot_test(slot) - 1) % 5 + 1;
    return kPanelStep * (2 * q - 1);
}

}  // namespace

void MainGraph::show_graph_slot(int slot, bool shown) {
    settle_live();
    if (slot < 1 || slot > kSlotCount || !main_surface_.has_size()) return;
    const int x = scale_.px(slot_anchor_units(slot)) - 20;
    const int y = scale_.py(slot_middle_units(slot) + (slot_is_expiratory(slot) ? -17.0 : 13.0));
    if (shown) {
        const Surface& arrow = ws_.session.test(slot_test(slot)).post != 0 ? arrow_post_ : arrow_pre_;
        main_surface_.copy_rect(x, y, kArrowWidth, kArrowHeight, arrow, 0, 0);
        show_main_area(x, y, x + kArrowWidth, y + kArrowHeight);
    } else {
        const int w = scale_.px(20), h = scale_.py(20);
        main_surface_.copy_rect(x, y, w, h, main_background_, x, y);
        show_main_area(x, y, x + w, y + h);
    }
}

void MainGraph::update_showed_graphs() {
    settle_live();
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        show_graph_slot(slot, ws_.core.store.curve_shown[static_cast<std::size_t>(slot - 1)] == 1);
    }
}

void MainGraph::erase_best_markers() {
    settle_live();
    if (!main_surface_.has_size()) return;
    const int w = scale_.px(20), h = scale_.py(20);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const int x = scale_.px(slot_anchor_units(slot)) + 8;
        const double ym = slot_middle_units(slot) + (slot_is_expiratory(slot) ? -15.0 : 15.0);
        const int y = scale_.py(ym) - 7;
        main_surface_.copy_rect(x, y, w, h, main_background_, x, y);
        show_main_area(x, y, x + w, y + h);
    }
}

namespace {

// Fills columns anchor + from .. anchor + to and rows ym - half .. ym + half with lines of one colour
// (unscaled pixel sizes, so the marker keeps its size on any window).
void fill_marker(Surface& d, int anchor, int ym, int from, int to, int half, std::uint32_t colour) {
    d.set_pen(PenStyle::solid, 1, colour);
    for (int row = ym - half; row <= ym + half; ++row) {
        d.move_to(anchor + from, row);
        d.line_to(anchor + to, row);
    }
}

}  // namespace

// A marker beside a slot's curve: columns `from`..`to` after the slot's anchor, `half` rows above and below
// the point 15 units off the curve's middle (above an expiration, below an inspiration).
void MainGraph::mark_slot(int slot, int from, int to, int half, std::uint32_t colour) {
    settle_live();
    if (slot < 1 || slot > kSlotCount || !main_surface_.has_size()) return;
    const int x = scale_.px(slot_anchor_units(slot));
    const int ym = scale_.py(slot_middle_units(slot) + (slot_is_expiratory(slot) ? -15.0 : 15.0));
    fill_marker(main_surface_, x, ym, from, to, half, colour);
    show_main_area(x + from, ym - half, x + to + 1, ym + half + 1);
}

void MainGraph::mark_best_test(int slot) { mark_slot(slot, 9, 20, 6, 0xFFFF00); }

void MainGraph::mark_best_test2(int slot) { mark_slot(slot, 11, 18, 4, 0x0000FF); }

void MainGraph::refresh_best_markers(const BestTestMarkers& markers) {
    settle_live();
    erase_best_markers();
    for (int slot : markers.yellow) mark_best_test(slot);
    for (int slot : markers.blue) mark_best_test2(slot);
}

void MainGraph::display_pre_best(int test) {
    settle_live();
    if (test < 1 || test > core::kMaxTests || !main_surface_.has_size()) return;
    const core::ses& s = ws_.session;
    const core::TestType type = ws_.core.store.test_type;
    const std::int32_t spiro_mode = ws_.settings.spiro_mode;
    const bool normal = spiro_mode == 101;
    const core::UiTexts& tx = ws_.texts;
    const core::curve c = best_expiratory_segment(s.test(test));
    Surface& d = main_surface_;
    set_graph_font(d);
    d.set_transparent_text(true);
    const auto write = [&](double x, double y, const std::string& text) {
        d.text_out(scale_.px(x), scale_.py(y), text);
    };
    const bool lt = light();
    d.set_text_colour(lt ? 0x000000 : 0xFFFFFF);
    if (type == core::TestType::fvc) {
        d.set_text_colour(lt ? 0x008000 : 0x00FF00);
        if (normal) write(150, 80, tx.txt_fvc + ":");
        write(150, 95, tx.txt_fev1 + ":");
    }
    const TestSummary summary = summarise_ended_test(s, test, type, spiro_mode, ws_.core.store.work_mode, tx);
    if (summary.advice && ws_.core.store.work_mode != core::WorkMode::calibration_check)
        write(150, 110, *summary.advice);
    if (type == core::TestType::mvv) write(150, 80, tx.txt_mvv + ":");
    if (type == core::TestType::svc) write(150, 80, tx.txt_svc + ":");
    if (type == core::TestType::fvc) {
        if (normal) write(180, 80, format_fixed2(c.fvc));
        write(180, 95, format_fixed2(c.fev1));
    } else if (type == core::TestType::svc) {
        write(180, 80, format_fixed2(c.fvc));
    }
    // The delta signs and differences (none for the first test or when no other test of the phase exists).
    if (test > 1 && type == core::TestType::fvc) {
        d.set_pen(PenStyle::solid, 1, 0x00FF00);
        const auto delta = [&](double base) {
            d.move_to(scale_.px(230), scale_.py(base));
            d.line_to(scale_.px(238), scale_.py(base));
            d.line_to(scale_.px(234), scale_.py(base - 8));
            d.line_to(scale_.px(230), scale_.py(base));
        };
        if (normal) delta(90);
        delta(105);
        const auto difference = [&](double y, const std::optional<TestDifference>& diff) {
            if (!diff) return;
            d.set_text_colour(diff->red ? 0xFF0000 : 0x00FF00);
            write(240, y, format_fixed2(diff->value));
        };
        if (normal) difference(80, summary.fvc_difference);
        difference(95, summary.fev1_difference);
    }
    show_main_area(scale_.px(150), scale_.py(65), scale_.px(370), scale_.py(190));
}

void MainGraph::show_best_tests(const BestTests& tests) {
    settle_live();
    if (!main_surface_.has_size()) return;
    const core::ses& s = ws_.session;
    const core::TestType type = ws_.core.store.test_type;
    const BestTestsTable table = best_tests_table(s, tests, type, ws_.settings.spiro_mode, ws_.texts);
    Surface& d = main_surface_;
    set_graph_font(d);
    d.set_transparent_text(true);
    const auto write = [&](double x, double y, const std::string& text) {
        d.text_out(scale_.px(x), scale_.py(y), text);
    };
    const bool lt = light();
    d.set_text_colour(lt ? 0x000000 : 0xFFFFFF);
    for (const BestTestsRow& row : table.rows) {
        write(row.label == ws_.texts.txt_fev1_fev6 ? 130 : 150, row.y, row.label);
    }
    if (tests.pre > 0) {
        d.set_text_colour(lt ? 0x0000FF : 0x00FFFF);
        if (table.pre_title) write(204, 6, *table.pre_title);
        for (const BestTestsRow& row : table.rows) {
            if (row.pre) write(195, row.y, *row.pre);
        }
    }
    if (tests.post > 0) {
        d.set_text_colour(0xFF00FF);
        if (table.post_title) write(244, 6, *table.post_title);
        for (const BestTestsRow& row : table.rows) {
            if (row.post) write(type == core::TestType::mvv ? 225 : 235, row.y, *row.post);
        }
    }
    show_main_area(scale_.px(130), scale_.py(2), scale_.px(320), scale_.py(192));
    // The best curves in the left graph (side 0, on main_surface).
    const std::uint32_t pre_colour = test_colour(lt, false), post_colour = 0xFF00FF;
    const auto curve = [&](std::int32_t test, bool expiratory, std::uint32_t colour) {
        if (test < 1 || test > core::kMaxTests) return;
        const core::test_record& t = s.test(test);
        const int c = expiratory ? t.best_exp_curve : t.best_ins_curve;
        if (c > 0) draw_best_curve(test, c, 0, 1, colour);
    };
    curve(tests.pre, true, pre_colour);
    curve(tests.pre_ins, false, pre_colour);
    curve(tests.post, true, post_colour);
    curve(tests.post_ins, false, post_colour);
}

}  // namespace spiro::testing

// ---- Test labels, shown curves, the composite and a recalled consultation ----

namespace spiro::testing {

namespace {

constexpr std::uint32_t kPostColour = 0xFF00FF;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A label followed by ": " (only a blank when the text already ends with a colon, as some texts of the table
// do, so that no colon is doubled).
std::string labelled(const std::string& text) {
    return !text.empty() && text.back() == ':' ? text + " " : text + ": ";
}

}  // namespace

void MainGraph::write_at(double x, double y, const std::string& text) {
    main_surface_.text_out(scale_.px(x), scale_.py(y), text);
}

void MainGraph::show_test_label(int test, const std::string& text) {
    settle_live();
    if (test < 1 || test > core::kMaxTests || !main_surface_.has_size()) return;
    const bool first_column = test <= 5;
    const int row = first_column ? test : test - 5;
    const int x = scale_.px(first_column ? 630 : 723);
    // The row's top: 77.4, 168.2, 259, 349.8 and 440.6 units for rows 1 to 5.
    const int y = scale_.py((2 * row - 1) * kPanelRowStep + 32);
    const int w = scale_.px(70), h = scale_.py(50);
    Surface& d = main_surface_;
    d.copy_rect(x, y, w, h, main_background_, x, y);
    set_graph_font(d);
    d.set_transparent_text(true);
    d.set_text_colour(light() ? 0x000000 : 0xFFFFFF);
    d.text_out(x, y, trimmed(text));
    show_main_area(x, y, x + w, y + h);
}

void MainGraph::draw_shown_curves() {
    settle_live();
    const core::ses& s = ws_.session;
    const int stored = std::clamp(s.test_count, 0, core::kMaxTests);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (ws_.core.store.curve_shown[static_cast<std::size_t>(slot - 1)] != 1) continue;
        const int test = slot_test(slot);
        if (test > stored) continue;
        const core::test_record& t = s.test(test);
        const int curve = slot_is_expiratory(slot) ? t.best_exp_curve : t.best_ins_curve;
        if (curve > 0) draw_best_curve(test, curve, 1, 1, test_colour(light(), t.post == kPostTest));
    }
}

void MainGraph::redraw_composite() {
    settle_live();
    core::ses& s = ws_.session;
    const bool lt = light();
    clear_vol_time();
    if (ws_.testing.awaiting_accept == 1) {
        const int test = s.next_test;
        if (test >= 1 && test <= core::kMaxTests) {
            find_mvv(s, test);
            const int curve = s.test(test).best_exp_curve;
            if (curve > 0) {
                find_values(s, test, curve);
                back_extrapolate(s, test, curve, ws_.testing.extrapolation_mode);
            }
            draw_test_volume_time(test, curve, ws_.core.store.post_mode == 0 ? test_colour(lt, false) : kPostColour);
        }
    } else {
        if (s.best_pre_test >= 1 && s.best_pre_test <= core::kMaxTests)
            draw_test_volume_time(s.best_pre_test, s.test(s.best_pre_test).best_exp_curve, test_colour(lt, false));
        if (s.best_post_test >= 1 && s.best_post_test <= core::kMaxTests)
            draw_test_volume_time(s.best_post_test, s.test(s.best_post_test).best_exp_curve, kPostColour);
    }
    if (hooks_.composite_caption) hooks_.composite_caption(ws_.texts.txt_volume_versus_time_composite);
}

void MainGraph::show_grade_of_session() {
    const SessionGrades grades = grade_session(ws_.session, ws_.settings.spiro_mode, ws_.texts);
    ws_.testing.grade_pre = grades.grade_pre;
    ws_.testing.grade_post = grades.grade_post;
    show_grade(grades);
}

void MainGraph::show_recalled_tests() {
    settle_live();
    if (!main_surface_.has_size()) return;
    const core::ses& s = ws_.session;
    clear_all();
    const int stored = std::clamp(s.test_count, 0, core::kMaxTests);
    for (int test = 1; test <= stored; ++test) {
        show_test_label(test, s.test(test).time_text);
        draw_test_curves(test);
    }
    if (stored == 0) return;
    clear_left_graph();
    show_best_tests(shown_best_tests(s));
    refresh_best_markers(best_test_markers(s));
    update_showed_graphs();
    show_grade_of_session();
}

// ---- Mouse and read-outs ----

void MainGraph::show_cursor(bool show, double flow, double volume) {
    settle_live();
    if (!main_surface_.has_size()) return;
    Surface& d = main_surface_;
    const int x = scale_.px(520), y = scale_.py(425), w = scale_.px(75), h = scale_.py(25);
    d.copy_rect(x, y, w, h, main_background_, x, y);
    set_graph_font(d);
    d.set_text_colour(light() ? 0x000000 : 0x00FF00);
    d.set_transparent_text(true);
    const core::UiTexts& tx = ws_.texts;
    write_at(520, 425, tx.txt_f + ": ");
    if (show) write_at(530, 425, format_fixed2(flow) + " " + tx.txt_l_s);
    write_at(520, 437, tx.txt_v + ": ");
    if (show) write_at(530, 437, format_fixed2(volume) + " " + tx.txt_l);
    show_main_area(x, y, x + w, y + h);
}

PointerReadout MainGraph::mouse_move(int x, int y) {
    ws_.device.acquisition.live.fv_zero_y = kZeroFlowY;
    const PointerReadout r = pointer_readout(x, y, scale_, ws_.core.store.work_mode, ws_.texts);
    if (r.show_values) {
        show_cursor(true, r.flow, r.volume);
    } else {
        show_cursor(false, 0, 0);
    }
    return r;
}

void MainGraph::pointer_left() {
    show_cursor(false, 0, 0);
}

void MainGraph::mouse_down(int x, int y, platform::Messages& messages) {
    settle_live();
    TestingState& t = ws_.testing;
    if (t.test_running == 1) return;
    if (in_predicted_click_area(x, y, scale_)) messages.warning(ws_.texts.txt_patient_details_not_entered);
    ws_.core.store.show_new_tests = 1;
    core::ses& s = ws_.session;
    if (t.start_pressed == 0) {
        const PanelClickOutcome click =
            apply_panel_click(panel_hit(x, y, scale_), s, ws_.core.store, t, ws_.device.link.debug_level);
        if (click.redraw) {
            clear_right_graph();
            update_showed_graphs();
            draw_test_curves(click.test);
            if (click.best) {
                clear_left_graph();
                recalculate_tests(s, t.extrapolation_mode);
                show_test_label(s.test_count, s.test(std::clamp(s.test_count, 1, core::kMaxTests)).time_text);
                show_best_tests(shown_best_tests(s));
                refresh_best_markers(best_test_markers(s));
                fill_best_tests(s);
            }
            draw_shown_curves();
        }
    }
    find_variance(s);
    show_grade_of_session();
    if (t.vt_window_shown == 1) redraw_composite();
}

void MainGraph::show_test_data(bool show) {
    settle_live();
    if (!main_surface_.has_size()) return;
    core::ses& s = ws_.session;
    if (show && s.sample_rate == 0) s.sample_rate = kFallbackSampleRate;
    const device::AcquisitionState& acq = ws_.device.acquisition;
    draw_test_data(show, {acq.exp_sample_count, acq.insp_sample_count, acq.live.vt_points, s.sample_rate});
}

void MainGraph::draw_test_data(bool show, const LiveTimes& counts) {
    if (!main_surface_.has_size()) return;
    Surface& d = main_surface_;
    const int x = scale_.px(160), y = scale_.py(20), w = scale_.px(120), h = scale_.py(45);
    set_graph_font(d);
    const std::uint32_t scheme = light() ? 0x000000 : 0x00FF00;
    d.set_text_colour(scheme);
    d.set_transparent_text(true);
    d.copy_rect(x, y, w, h, main_background_, x, y);
    if (show) {
        const TestTimes times =
            test_times(counts.exp_samples, counts.insp_samples, counts.all_samples, counts.sample_rate);
        const core::UiTexts& tx = ws_.texts;
        const auto seconds = [&](double value) { return format_fixed2(value) + " " + tx.txt_s; };
        d.set_text_colour(expiration_time_colour(times.expiration));
        write_at(160, 20, labelled(tx.txt_exp_time));
        write_at(220, 20, seconds(times.expiration));
        d.set_text_colour(scheme);
        write_at(160, 35, labelled(tx.txt_ins_time));
        write_at(220, 35, seconds(times.inspiration));
        write_at(160, 50, labelled(tx.txt_tot_time));
        write_at(220, 50, seconds(times.total));
    }
    show_main_area(x, y, x + w, y + h);
}

void MainGraph::show_amp(int level, int raw) {
    settle_live();
    if (!main_surface_.has_size()) return;
    // Every conversion here truncates (no rounding): a gauge value v stands at (1024 - v) / 5 + 20 units.
    const auto gx = [&](double v) { return static_cast<int>(v * scale_.x); };
    const auto gy = [&](double v) { return static_cast<int>(v * scale_.y); };
    TestingState& t = ws_.testing;
    const double m = 1024 - level;
    t.amp_low = std::min(t.amp_low, m);
    t.amp_high = std::max(t.amp_high, m);
    const bool lt = light();
    Surface& d = main_surface_;
    const QPoint pen = d.pen_position();
    const std::uint32_t pen_colour = d.pen_colour();
    const int x = gx(5), y = gy(20), w = gx(10), h = gy(224.8);
    d.copy_rect(x, y, w, h, main_background_, x, y);
    d.set_brush(BrushStyle::solid, lt ? 0xFFFFFF : 0x000000);
    d.set_pen(PenStyle::solid, 1, lt ? 0x000000 : 0xC0C0C0);
    d.rectangle(gx(5), gy(20), gx(10), gy(224.8));
    const double baseline = ws_.device.acquisition.baseline.baseline;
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
    mark(t.amp_low / 5 + 20, 0xFF0000);
    mark(t.amp_high / 5 + 20, 0xFF0000);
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
