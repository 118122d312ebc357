// The main graph's curves: the live pen, stored and selected trials, the predicted outline, the volume-time
// composite and the grade panel.
#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "ui/testing/main_graph.h"

#include <QImage>
#include <algorithm>

#include "ui/testing/quality_panel.h"
#include "workstation/main_graph_actions.h"
#include "workstation/workstation.h"

namespace spiro::testing {

using platform::BrushStyle;
using platform::PenStyle;
using platform::Surface;

// Whatever waits for the display frame is drawn first, so the pen set here is the last one used.
// The flow-volume pen starts at x 150 on the zero-flow line. The composite gets the same colour,
// and is made first if its grid is due. Clearing vt_trace_begun_ makes the next sample begin a new
// volume-time trace rather than join the previous test's last point.
void MainGraph::start_live_pen(std::uint32_t colour) {
    settle_live();
    workstation::set_live_curve_colour(ws_, colour);
    live_segment_colour_ = colour;
    main_surface_.set_pen(PenStyle::solid, 1, colour);
    main_surface_.move_to(scale_.px(150), scale_.py(kZeroFlowY));
    composite().set_pen(PenStyle::solid, 1, colour);
    vt_trace_begun_ = false;
}

void MainGraph::show_selected(int test, int curve, std::uint32_t colour) {
    settle_live();
    // A test outside 1..kMaxTests draws and shows nothing.
    if (test < 1 || test > core::kMaxTests) return;
    const PenPath path = selected_curve_path(ws_.session->test(test), curve, scale_);
    main_surface_.set_pen(PenStyle::solid, 1, colour);
    paint(main_surface_, path);
    // Only the path's bounding box is shown again, not the whole surface.
    show_path_area(path);
}

// Only side 1 selects the right graph and only target 1 selects the graph; every other value of
// target gives the thumbnail.
void MainGraph::draw_best_curve(int test, int curve, int side, int target, std::uint32_t colour) {
    settle_live();
    if (test < 1 || test > core::kMaxTests) return;
    const PenPath path = stored_curve_path(ws_.session->test(test), test, curve,
                                           side == 1 ? GraphSide::right : GraphSide::left,
                                           target == 1 ? CurveTarget::graph : CurveTarget::thumbnail, scale_);
    // An empty path leaves the pen colour and the picture unchanged.
    if (path.empty()) return;
    main_surface_.set_pen(PenStyle::solid, 1, colour);
    paint(main_surface_, path);
    show_path_area(path);
}

void MainGraph::draw_test_curves(int test) {
    settle_live();
    if (test < 1 || test > core::kMaxTests) return;
    const core::test_record& t = ws_.session->test(test);
    // The colour depends on the scheme and on whether the test is a post test.
    const std::uint32_t colour = test_colour(light(), t.post == 1);
    // Side 1 with target 0 means both best curves go to the test's thumbnail.
    draw_best_curve(test, t.best_exp_curve, 1, 0, colour);
    draw_best_curve(test, t.best_ins_curve, 1, 0, colour);
}

void MainGraph::draw_predicted_graph(double pef, double fvc, double fef25, double fef50, double fef75) {
    settle_live();
    // The pen and the live zero line are reset even when the outline turns out empty.
    main_surface_.set_pen(PenStyle::solid, 1, scheme_colours(light()).predicted);
    workstation::reset_live_zero_line(ws_);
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
    const QRect area =
        QRect(QPoint(x1 - 1, y1 - 1), QPoint(x2 + 1, y2 + 1)).intersected(main_surface_.image().rect());
    // The before and after copies cover the same area, so remove_predicted_graph can compare them
    // pixel by pixel.
    OutlineUndo undo{area, main_surface_.image().copy(area), {}};
    paint(main_surface_, path);
    // The pen goes back to the outline's first point after drawing.
    main_surface_.move_to(path.front().x, path.front().y);
    undo.after = main_surface_.image().copy(area);
    predicted_undo_ = std::move(undo);
    show_path_area(path);
}

void MainGraph::remove_predicted_graph() {
    settle_live();
    if (!predicted_undo_ || !main_surface_.has_size()) return;
    // The undo is used up even if nothing ends up restored, so a second call does nothing.
    const OutlineUndo undo = std::move(*predicted_undo_);
    predicted_undo_.reset();
    // The area may not lie wholly inside the surface, for example after the surface was made again
    // at a different size. In that case nothing is restored.
    if (undo.area.isEmpty() || !main_surface_.image().rect().contains(undo.area)) return;
    QImage now = main_surface_.image().copy(undo.area);
    bool changed = false;
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x) {
            const QRgb drawn = undo.after.pixel(x, y);
            // A pixel is restored only where the outline changed it and nothing has drawn over it
            // since.
            if (drawn == undo.before.pixel(x, y) || now.pixel(x, y) != drawn) continue;
            now.setPixel(x, y, undo.before.pixel(x, y));
            changed = true;
        }
    }
    if (!changed) return;
    main_surface_.draw_image(undo.area.x(), undo.area.y(), now);
    // QRect's right() and bottom() are inclusive, hence the +1 for the shown area's far edges.
    show_main_area(undo.area.left(), undo.area.top(), undo.area.right() + 1, undo.area.bottom() + 1);
}

void MainGraph::draw_test_volume_time(int test, int curve, std::uint32_t colour) {
    settle_live();
    if (test < 1 || test > core::kMaxTests) return;
    const core::test_record& t = ws_.session->test(test);
    Surface& vt = composite();
    const SchemeColours c = scheme_colours(light());

    // 1. Pen and caption.
    vt.set_pen(PenStyle::solid, 1, colour);
    // The composite uses fixed pixels, not the graph scale; the volume-time trace's baseline is y
    // 500.
    vt.move_to(25, 500);
    vt.set_font(ws_.report->report_font_name, 0, 14, 400);
    vt.set_transparent_text(true);
    vt.set_text_colour(c.composite_text);
    vt.text_out(580, 230, ws_.texts->txt_time);

    // 2-3. The value lists (left empty while a test runs). The picture's and the thinned path's storage is
    //      the graph's own, reused by every drawing: End allocates nothing for them once grown.
    VolumeTimePicture& picture = vt_picture_;
    // While a test runs, the value lists are left empty.
    fill_volume_time_picture(t, curve, ws_.session->sample_rate, ws_.testing->test_running == 1, picture);
    workstation::keep_volume_time_lists(ws_, picture);
    if (hooks_.value_lists_changed) hooks_.value_lists_changed();

    // 4-5. The whole test, 27.4 pixels a litre with its lowest volume on y = 500.
    thin_to_columns(picture.whole_test, thinned_);
    paint(vt, thinned_);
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
    // The expired trace is drawn only when the whole-test trace has points.
    if (!picture.whole_test.empty()) {
        thin_to_columns(picture.expired_trace, thinned_);
        paint(vt, thinned_);
    }

    // 8. The trial's own details, then the composite window shows the surface.
    draw_trial_quality(ws_, vt, test, curve, colour);
    // The composite window is told once, after the trial's details are drawn.
    composite_changed();
}

void MainGraph::show_grade(const SessionGrades& grades) {
    settle_live();
    if (!main_surface_.has_size()) return;
    // The panel is drawn over the background copy, so the grade area is redrawn cleanly.
    draw_grade_panel(ws_, main_surface_, main_background_, scale_, grades);
    // There are two areas: the repeatability panel and the grade line above it.
    show_main_area(scale_.px(370), scale_.py(10), scale_.px(570), scale_.py(80));
    show_main_area(scale_.px(310), scale_.py(5), scale_.px(590), scale_.py(20));
}

void MainGraph::clear_vol_time() {
    settle_live();
    // A composite never drawn on nor shown is clean when it is made: nothing to clear, nothing to make.
    if (composite_used_) {
        Surface& vt = composite();
        vt.copy_rect(0, 0, vt.width(), vt.height(), volume_time_background_, 0, 0);
    }
    // The window is told even when the composite is unused, so it shows the current surface.
    composite_changed();
}

void MainGraph::composite_changed() {
    if (hooks_.composite_changed) hooks_.composite_changed();
}

void MainGraph::predicted_graph_click(platform::Messages& messages) {
    const workstation::PredictedGraphChange change = workstation::press_predicted_graph(ws_, messages);
    // A change with a drawing takes precedence over take_away.
    if (change.draw) {
        const PredictedOutline& o = *change.draw;
        draw_predicted_graph(o.pef, o.fvc, o.fef25, o.fef50, o.fef75);
    } else if (change.take_away) {
        remove_predicted_graph();
    }
}

void MainGraph::redraw_composite() {
    settle_live();
    // Each curve's draw_test_volume_time notifies the composite window on its own; the caption is
    // set last.
    clear_vol_time();
    for (const workstation::CompositeCurve& c : workstation::composite_curves(ws_))
        draw_test_volume_time(c.test, c.curve, c.colour);
    if (hooks_.composite_caption) hooks_.composite_caption(ws_.texts->txt_volume_versus_time_composite);
}

void MainGraph::show_grade_of_session() {
    // The grades are computed from the session, then drawn and shown.
    show_grade(workstation::grade_tests(ws_));
}

}  // namespace spiro::testing
