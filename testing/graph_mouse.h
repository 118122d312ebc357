#pragma once
// The main graph under the mouse: what the pointer shows (flow and volume read-out, pointer shape, hint) and
// what a click does in the test panel (show or hide a curve slot, pick a best test, toggle all tests, the
// diagnostic level at the left edge). Positions are pixels of the paint box; the areas are window units
// converted with the graph's scale.
#include <cstdint>
#include <string>

#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "testing/graph_geometry.h"

namespace spiro::testing {

struct TestingState;

enum class PointerShape { cross, arrow };

struct PointerReadout {
    PointerShape shape = PointerShape::cross;
    std::string hint;          // empty: no hint
    bool show_values = false;  // the pointer is over one of the two graphs
    double flow = 0;           // L/s, without sign
    double volume = 0;         // L
};

// The hint shown over the test panel (a fixed English text).
inline constexpr const char* kToggleBestTestsHint = "Click on right to toggle best tests";
// The hint over the work-mode header in quick calibration (a fixed English text).
inline constexpr const char* kQuickCalibrationHint = "Quick three stroke calibration";

PointerReadout pointer_readout(int x, int y, const GraphScale& scale, core::WorkMode work_mode,
                               const core::UiTexts& texts);

// Where a click on the paint box landed.
struct PanelHit {
    bool debug_click = false;  // left of the graph's first 50 units: the diagnostic level goes up
    bool all_tests = false;    // the all-tests arrow
    bool show_click = false;   // a curve slot's arrow column
    bool best_click = false;   // a curve slot's marker column
    int column = 1;            // 1: tests 1-5, 2: tests 6-10
    int row = 0;               // 1..10 from the top, 0: none
    bool hit() const { return all_tests || show_click || best_click; }
    // The test (1..10) of the row in the column, 0 without a row.
    int test() const { return row == 0 ? 0 : (row + 1) / 2 + (column - 1) * 5; }
    // The curve slot (1..20) of the row in the column, 0 without a row.
    int slot() const { return row == 0 ? 0 : (column - 1) * 10 + row; }
};

PanelHit panel_hit(int x, int y, const GraphScale& scale);

// The small area over the left graph at (181..211, 3..18).
bool in_predicted_click_area(int x, int y, const GraphScale& scale);

// What a panel click changed.
struct PanelClickOutcome {
    bool redraw = false;  // a hit on a row of a stored test: the right graph and the panel are drawn again
    bool best = false;    // a best test was picked: the tests are ranked again
    int test = 0;         // the test of the clicked row
};

// Applies a click outside a running test to the store: the diagnostic level, the all-tests toggle (the first
// 2 x test_count slots take the new state), a slot's shown flag, the operator's best-test choice (the
// session's `chosen_*` tests). A click on a row without a stored test changes no slot and no choice; a best
// click on a test without an expiration (has_expiration) chooses nothing.
PanelClickOutcome apply_panel_click(const PanelHit& hit, core::ses& session, core::StoreState& store,
                                    TestingState& testing, std::int32_t& debug_level);

}  // namespace spiro::testing
