#include "testing/graph_mouse.h"

#include <algorithm>
#include <cmath>

#include "core/store_units.h"
#include "testing/best_segment.h"
#include "testing/best_tests.h"
#include "testing/manoeuvre_panel.h"
#include "testing/testing_state.h"

namespace spiro::testing {

namespace {

// Work modes whose header has a hint of its own.

// Window units per litre and per L/s of the two graphs.
constexpr double kUnitsPerLitre = core::kVolumeUnitsPerLitre;
constexpr double kUnitsPerLitrePerSecond = core::kFlowUnitsPerLitrePerSecond;

// Inside a window-unit area: both coordinates strictly between the rounded pixel bounds.
bool inside(int x, int y, const GraphScale& s, double x1, double x2, double y1, double y2) {
    return s.px(x1) < x && x < s.px(x2) && s.py(y1) < y && y < s.py(y2);
}

// The all-tests arrow beside the right graph.
bool on_all_tests_arrow(int x, int y, const GraphScale& s) {
    return inside(x, y, s, 570, 595, 220, 240);
}

}  // namespace

PointerReadout pointer_readout(int x, int y, const GraphScale& s, core::WorkMode work_mode,
                               const core::UiTexts& texts) {
    PointerReadout r;
    // The bounds between the graphs and the panel compare with the unrounded products.
    const double xs = s.x, ys = s.y;
    const bool over_graphs = x < 601 * xs;
    const bool over_panel = x > 600 * xs;
    const bool bottom_strip = 438 * ys < y && y < 466 * ys;

    if (over_graphs) r.shape = PointerShape::cross;
    if (over_panel) r.shape = PointerShape::arrow;
    if (on_all_tests_arrow(x, y, s)) r.shape = PointerShape::arrow;

    // Later hints replace earlier ones.
    if (over_panel) r.hint = kToggleBestTestsHint;
    if (151 * xs < x && x < 301 * xs && bottom_strip) {
        if (work_mode == core::WorkMode::testing) r.hint = texts.txt_patient_mode;
        if (work_mode == core::WorkMode::full_calibration) r.hint = texts.txt_calibration_mode_ten_strokes;
        if (work_mode == core::WorkMode::quick_calibration) r.hint = kQuickCalibrationHint;
    }
    if (on_all_tests_arrow(x, y, s)) r.hint = texts.txt_toggle_all_tests_across;
    if (541 * xs < x && x < 600 * xs && bottom_strip) r.hint = texts.txt_coordinates_flow_volume;
    if (571 * xs < x && x < 601 * xs && 3 * ys < y && y < 18 * ys) r.hint = texts.txt_select_all;

    // Volume from the graph's left edge (the right graph starts at 300 units); flow from the zero line.
    if (0 < x && x < 301 * xs) r.volume = (x - 1) / kUnitsPerLitre / xs;
    if (300 * xs < x && x < 601 * xs) r.volume = (x - 300 * xs) / kUnitsPerLitre / xs;
    r.flow = std::abs(std::trunc(kZeroFlowY * ys - y)) / kUnitsPerLitrePerSecond / ys;
    r.show_values = over_graphs;
    return r;
}

PanelHit panel_hit(int x, int y, const GraphScale& s) {
    PanelHit h;
    h.debug_click = x < s.px(50);
    const auto between = [&](double x1, double x2) { return s.px(x1) < x && x < s.px(x2); };
    // In this order; a later match sets the column again.
    if (between(601, 663)) {
        h.column = 1;
        h.show_click = true;
    }
    if (between(694, 756)) {
        h.column = 2;
        h.show_click = true;
    }
    if (between(662, 695)) {
        h.column = 1;
        h.best_click = true;
    }
    if (x > s.px(755)) {
        h.column = 2;
        h.best_click = true;
    }
    h.all_tests = on_all_tests_arrow(x, y, s);
    for (int k = 1; k <= 10; ++k) {
        if (s.py((k - 1) * kPanelRowStep) < y && y < s.py(k * kPanelRowStep)) h.row = k;
    }
    return h;
}

bool in_predicted_click_area(int x, int y, const GraphScale& s) {
    return inside(x, y, s, 181, 211, 3, 18);
}

PanelClickOutcome apply_panel_click(const PanelHit& hit, core::ses& session, core::StoreState& store,
                                    TestingState& testing, std::int32_t& debug_level) {
    PanelClickOutcome outcome;
    if (hit.debug_click) debug_level += 1;
    const int stored = std::clamp(session.test_count, 0, core::kMaxTests);
    if (hit.all_tests) {
        testing.show_all_tests = testing.show_all_tests == 1 ? 0 : 1;
        std::fill_n(store.curve_shown.begin(), 2 * stored, testing.show_all_tests);
    }
    const int test = hit.test();
    if (!hit.hit() || test < 1 || test > stored) return outcome;

    if (hit.show_click) {
        std::uint8_t& shown = store.curve_shown[static_cast<std::size_t>(hit.slot() - 1)];
        shown = shown == 1 ? 0 : 1;
    }
    outcome.redraw = true;
    outcome.test = test;
    // A test in which the patient did not breathe out is never a best test, not even by choice.
    if (hit.best_click && has_expiration(session.test(test))) {
        outcome.best = true;
        const bool post = session.test(test).post == kPostTest;
        if (slot_is_expiratory(hit.row)) {
            (post ? session.chosen_post_test : session.chosen_pre_test) = test;
        } else {
            (post ? session.chosen_post_ins_test : session.chosen_pre_ins_test) = test;
        }
    }
    return outcome;
}

}  // namespace spiro::testing
