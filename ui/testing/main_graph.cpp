// The main graph's frame, surfaces, grid and clearing routines (the curves, the live feed, the test panel and
// the pointer are in main_graph_*.cpp).
#include "ui/testing/main_graph.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/core_state.h"
#include "core/store_units.h"
#include "core/ui_texts.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "ui/testing/composite_grid.h"
#include "workstation/main_graph_actions.h"
#include "workstation/workstation.h"

namespace spiro::testing {

using platform::BrushStyle;
using platform::PenStyle;
using platform::Surface;

namespace {

// The graph font's weight as the grid asks for it: a very thin face.
constexpr int kMainGraphFontWeight = 14;

}  // namespace

MainGraph::MainGraph(workstation::Workstation& ws) : ws_(ws) {}

bool MainGraph::light() const { return ws_.core->colour_inverted == 1; }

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
    // The times block waits for a later frame until its period has passed since it was last written.
    if (pending_times_ && frame_.now() - times_drawn_ < kTimesPeriod) {
        frame_.hold();
    } else {
        settle_times();
    }
    settle_status_and_composite();
    if (paint_box_) paint_box_->show_changed_areas();
}

void MainGraph::show_now() {
    settle_live();
    frame_.flush_now();
}

void MainGraph::settle_times() {
    if (!pending_times_) return;
    const LiveTimes times = *pending_times_;
    pending_times_.reset();
    draw_test_data(true, times);
}

void MainGraph::settle_live() {
    settle_times();
    settle_status_and_composite();
}

void MainGraph::settle_status_and_composite() {
    if (pending_status_) {
        pending_status_ = false;
        if (hooks_.status_changed) hooks_.status_changed();
    }
    if (pending_composite_) {
        pending_composite_ = false;
        pending_composite_area_ = QRect();
        composite_changed();
    } else if (!pending_composite_area_.isNull()) {
        const QRect area = pending_composite_area_;
        pending_composite_area_ = QRect();
        if (hooks_.composite_area_changed) hooks_.composite_area_changed(area);
    }
}

void MainGraph::set_paint_box(platform::SurfaceView* paint_box) {
    if (paint_box_) paint_box_->set_frame_pacer(nullptr);
    paint_box_ = paint_box;
    if (paint_box_) {
        paint_box_->set_surface(&main_surface_);
        paint_box_->set_frame_pacer(&frame_);
        paint_box_->set_frames_straight(true);
    }
}

void MainGraph::resize_paint_box(int width, int height) {
    scale_ = graph_scale_for(width, height);
    workstation::set_live_graph_scale(ws_, scale_);
    if (workstation::take_graph_surfaces_due(ws_)) {
        create_graph_surfaces();
        // The surfaces take the paint box's size now; a later resize changes the scales only.
        main_surface_.set_size(width, height);
        draw_main_grid();
    }
}

void MainGraph::create_graph_surfaces() {
    settle_live();
    predicted_undo_.reset();
    composite_due_.reset();
    for (Surface* s : {&main_surface_, &main_background_, &arrow_pre_, &arrow_post_, &volume_time_surface_,
                       &volume_time_background_}) {
        s->release();
    }
}

void MainGraph::free_fast_surfaces() {
    create_graph_surfaces();
    workstation::graph_surfaces_stale(ws_);
    if (paint_box_) paint_box_->update();
}

void MainGraph::set_graph_font(Surface& surface) {
    surface.set_font(ws_.report->report_font_name, scale_.px(4), scale_.py(10), kMainGraphFontWeight);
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

    // 1. The arrow pictures of the scheme.
    if (lt) {
        draw_arrow(arrow_pre_, 0x0000FF, 0xFFFFFF);
        draw_arrow(arrow_post_, 0xFF00FF, 0xFFFFFF);
    } else {
        draw_arrow(arrow_pre_, 0x00FFFF, 0x000000);
        draw_arrow(arrow_post_, 0xFF00FF, 0x000000);
    }

    // 2. The composite window's surfaces and background: their look now, their pictures and grid when the
    //    composite is first drawn on or shown (most starts never show it before the first test ends).
    composite_due_ = composite_grid_look(lt, ws_.report->report_font_name, s, ws_.texts);
    if (composite_used_) composite();

    // 3. The main graph's two surfaces.
    const int width = main_surface_.has_size() ? main_surface_.width() : s.px(kGraphUnitsWide);
    const int height = main_surface_.has_size() ? main_surface_.height() : s.py(kGraphUnitsHigh);
    // The whole picture is filled below: a surface of the size already (the paint box's resize sized it)
    // is not filled black first.
    if (!main_surface_.has_size()) main_surface_.set_size(width, height);
    Surface& d = main_surface_;
    const int bottom = height - 1;
    const int right = width - 1;

    // 4. Background.
    d.set_brush(BrushStyle::solid, c.background);
    d.fill_rect(0, 0, width, height);

    // 5. Vertical grid every litre, with a tick on the zero line.
    for (int i = 0; i <= 20; ++i) {
        const int x = s.px(core::kVolumeUnitsPerLitre * i);
        d.set_pen(PenStyle::solid, 1, c.grid);
        d.move_to(x, 0);
        d.line_to(x, bottom);
        d.set_pen(PenStyle::solid, 1, c.tick);
        d.move_to(x, s.py(242));
        d.line_to(x, s.py(244));
    }

    // 6. Horizontal grid every L/s; the zero-flow line in the axis colour; ticks on the left graph's edge.
    for (int i = 0; i <= 30; ++i) {
        const int y = s.py(3) + s.py(core::kFlowUnitsPerLitrePerSecond * i);
        d.set_pen(PenStyle::solid, 1, i == 16 ? c.axis : c.grid);
        d.move_to(1, y);
        d.line_to(s.px(600), y);
        d.set_pen(PenStyle::solid, 1, c.axis);
        d.move_to(s.px(299), y);
        d.line_to(s.px(301), y);
    }

    // 7. Text.
    set_graph_font(d);
    d.set_transparent_text(true);
    d.set_text_colour(c.label);

    // 8. Flow labels, 15 down to 1 above the zero line and 1 to 13 below it.
    for (int i = 0; i <= 28; ++i) {
        if (i == 15) continue;
        const int value = std::abs(15 - i);
        const int x = value < 10 ? s.px(290) : s.px(285);
        d.text_out(x, s.py(13) + s.py(core::kFlowUnitsPerLitrePerSecond * i), std::to_string(value));
    }
    // 9. The flow axis's name.
    d.text_out(s.px(285), s.py(2), ws_.texts->txt_f);
    // 10. Volume labels of both graphs, 1 to 9 litres just below the zero line.
    for (int i = 1; i <= 9; ++i) {
        const int y = s.py(6) + s.py(240);
        d.text_out(s.px(304) + s.px(core::kVolumeUnitsPerLitre * i) - s.px(7), y, std::to_string(i));
        d.text_out(s.px(4) + s.px(core::kVolumeUnitsPerLitre * i) - s.px(7), y, std::to_string(i));
    }
    // 11. The volume axis's name.
    d.text_out(s.px(582), s.py(245), ws_.texts->txt_v);

    // 12. The all-tests arrow, pointing left with its head at x 575.
    d.set_brush(BrushStyle::solid, c.arrow);
    d.fill_rect(s.px(583), s.py(227), s.px(595), s.py(233));
    d.set_pen(PenStyle::solid, 1, c.arrow);
    for (int i = 0; i <= 90; ++i) {
        const double w = i / 10.0;
        const int x = s.px(575) + s.px(w);
        d.move_to(x, s.py(230) - s.py(w));
        d.line_to(x, s.py(230) + s.py(w));
    }

    // 13. Test panel rows: middle lines (odd) and row separators (even).
    for (int k = 1; k <= 9; ++k) {
        const int y = s.py(k * kPanelRowStep);
        d.set_pen(PenStyle::solid, 1, k % 2 == 1 ? c.panel_middle : c.axis);
        d.move_to(s.px(600), y);
        d.line_to(right, y);
    }

    // 14. Test numbers.
    for (int row = 0; row < 5; ++row) {
        const int y = s.py((2 * row + 1) * kPanelRowStep - 43);
        d.text_out(s.px(682), y, std::to_string(row + 1));
        const int second = row + 6;
        d.text_out(second == 10 ? s.px(765) : s.px(772), y, std::to_string(second));
    }

    // 15. Separators of the two graphs and the two panel columns.
    d.set_pen(PenStyle::solid, 1, c.axis);
    for (const int x : {300, 600, 693}) {
        d.move_to(s.px(x), 1);
        d.line_to(s.px(x), bottom);
    }

    // 16. The clean background.
    main_background_.copy_picture(main_surface_);
    d.set_pen(PenStyle::solid, 1, ws_.testing->graph.curve_colour);
    blit_main_graph();
}

Surface& MainGraph::composite() {
    composite_used_ = true;
    if (composite_due_) {
        const CompositeGridLook look = std::move(*composite_due_);
        composite_due_.reset();
        draw_composite_grid(volume_time_surface_, volume_time_background_, look);
    }
    return volume_time_surface_;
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

void MainGraph::write_at(double x, double y, const std::string& text) {
    main_surface_.text_out(scale_.px(x), scale_.py(y), text);
}

}  // namespace spiro::testing
