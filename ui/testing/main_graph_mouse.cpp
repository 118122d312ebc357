// The main graph under the pointer: the flow and volume read-out and a click on the graph.
#include "core/core_state.h"
#include "ui/testing/main_graph.h"

#include "testing/graph_number_format.h"
#include "workstation/main_graph_actions.h"
#include "workstation/workstation.h"

namespace spiro::testing {

using platform::BrushStyle;
using platform::PenStyle;
using platform::Surface;

// Restores the read-out box (75 by 25 window units at 520, 425) from the background before
// writing, so old values never show through. The F and V labels are always written; the numbers
// are written only when show is true, so show false leaves bare labels.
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

// Each pointer move recomputes the read-out from the pixel position, the scale and the work mode.
// The result goes back to the caller, which also takes the pointer's shape and the status line's
// hint from it.
PointerReadout MainGraph::mouse_move(int x, int y) {
    workstation::reset_live_zero_line(ws_);
    const PointerReadout r = pointer_readout(x, y, scale_, ws_.core->store.work_mode, ws_.texts);
    // Outside the area that has values, the box is redrawn with its labels only.
    if (r.show_values) {
        show_cursor(true, r.flow, r.volume);
    } else {
        show_cursor(false, 0, 0);
    }
    return r;
}

// Leaving the graph blanks the values the same way a move outside the value area does.
void MainGraph::pointer_left() {
    show_cursor(false, 0, 0);
}

void MainGraph::mouse_down(int x, int y, platform::Messages& messages) {
    settle_live();
    workstation::graph_clicked(ws_, click_view(), scale_, x, y, messages);
}

// The callbacks capture this, so the view is valid only while this graph lives; graph_clicked
// redraws the graph through them.
workstation::MainGraphView MainGraph::click_view() {
    workstation::MainGraphView view;
    view.clear_left_graph = [this] { clear_left_graph(); };
    view.clear_right_graph = [this] { clear_right_graph(); };
    view.update_showed_graphs = [this] { update_showed_graphs(); };
    view.draw_shown_curves = [this] { draw_shown_curves(); };
    view.draw_test_curves = [this](int test) { draw_test_curves(test); };
    view.show_test_label = [this](int test, const std::string& text) { show_test_label(test, text); };
    view.show_best_tests = [this](const BestTests& tests) { show_best_tests(tests); };
    view.refresh_best_markers = [this](const BestTestMarkers& markers) { refresh_best_markers(markers); };
    view.show_grade = [this](const SessionGrades& grades) { show_grade(grades); };
    view.redraw_composite = [this] { redraw_composite(); };
    return view;
}

}  // namespace spiro::testing
