// The main graph's test panel and summaries: the slots' arrows, the best-test markers, the test labels, the
// summary of a test just recorded, the best tests' table and a recalled consultation.
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_codes.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "ui/testing/main_graph.h"

#include <algorithm>
#include <string>

#include "testing/best_segment.h"
#include "testing/best_tests_table.h"
#include "testing/graph_number_format.h"
#include "testing/manoeuvre_summary.h"
#include "workstation/main_graph_actions.h"
#include "workstation/workstation.h"

namespace spiro::testing {

using platform::BrushStyle;
using platform::PenStyle;
using platform::Surface;

// ---- Test panel ----

namespace {

constexpr double kPanelStep = 45.4;  // half a test row, window units

// The panel column's anchor (window units) and the row's middle line of a slot's test.
double slot_anchor_units(int slot) {
    // Slots up to 10 sit in the first column at 664 units, and the rest in the second column at
    // 757.
    return slot <= 10 ? 664.0 : 757.0;
}
double slot_middle_units(int slot) {
    // Tests 1 to 5 and tests 6 to 10 both map to rows 1 to 5. A slot of test 7 gives q = 2 and a
    // middle of 45.4 × 3 = 136.2 units.
    const int q = (slot_test(slot) - 1) % 5 + 1;
    return kPanelStep * (2 * q - 1);
}

}  // namespace

// An arrow sits 20 pixels left of the slot's anchor, 17 units above the middle for an expiratory
// slot or 13 below it for an inspiratory one. When shown, the post or pre arrow picture is copied,
// chosen by the test's post flag; when hidden, a 20 by 20 unit area is restored from the
// background. Slots outside 1..kSlotCount are ignored.
void MainGraph::show_graph_slot(int slot, bool shown) {
    settle_live();
    if (slot < 1 || slot > kSlotCount || !main_surface_.has_size()) return;
    const int x = scale_.px(slot_anchor_units(slot)) - 20;
    const int y = scale_.py(slot_middle_units(slot) + (slot_is_expiratory(slot) ? -17.0 : 13.0));
    if (shown) {
        const Surface& arrow = ws_.session->test(slot_test(slot)).post != 0 ? arrow_post_ : arrow_pre_;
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
        // curve_shown is indexed from zero by slot; only the value 1 counts as shown, and any
        // other value hides the arrow.
        show_graph_slot(slot, ws_.core->store.curve_shown[static_cast<std::size_t>(slot - 1)] == 1);
    }
}

// The erased area starts one pixel left of and above the larger yellow marker (column 8 and row
// -7, against 9 and -6), at the same point 15 units off each slot's middle.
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
    // The rows are inclusive, so a half of 6 draws 13 lines.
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
    // The +1 on the right and bottom makes the shown area take in the last filled column and row.
    show_main_area(x + from, ym - half, x + to + 1, ym + half + 1);
}

void MainGraph::mark_best_test(int slot) {
    // The yellow marker covers columns 9 to 20 and 13 rows.
    mark_slot(slot, 9, 20, 6, 0xFFFF00);
}

// The blue marker covers columns 11 to 18 and 9 rows, inside the yellow marker's area.
void MainGraph::mark_chosen_best_test(int slot) {
    mark_slot(slot, 11, 18, 4, 0x0000FF);
}

void MainGraph::refresh_best_markers(const BestTestMarkers& markers) {
    settle_live();
    // Erasing first drops the markers of slots that are no longer listed. Blue comes after yellow,
    // so a slot in both lists shows blue inside yellow.
    erase_best_markers();
    for (int slot : markers.yellow) mark_best_test(slot);
    for (int slot : markers.blue) mark_chosen_best_test(slot);
}

// The ended test's summary is laid out in window units: labels at x 150, values at 180, delta
// signs at 230 and differences at 240. Its rows are 80 (FVC only in the normal spiro mode, or MVV
// or SVC), 95 (FEV1) and 110 (advice).
void MainGraph::display_pre_best(int test) {
    settle_live();
    if (test < 1 || test > core::kMaxTests || !main_surface_.has_size()) return;
    const core::ses& s = ws_.session;
    const core::TestType type = ws_.core->store.test_type;
    const std::int32_t spiro_mode = ws_.settings->spiro_mode;
    const bool normal = spiro_mode == core::kSpiroModeNormal;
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
        // For an FVC test the labels, and the advice written after them, are green; other test
        // types keep the black or white set just above.
        d.set_text_colour(lt ? 0x008000 : 0x00FF00);
        if (normal) write(150, 80, tx.txt_fvc + ":");
        write(150, 95, tx.txt_fev1 + ":");
    }
    const TestSummary summary =
        summarise_ended_test(s, test, type, spiro_mode, ws_.core->store.work_mode, tx);
    // No advice is written in the calibration-check work mode.
    if (summary.advice && ws_.core->store.work_mode != core::WorkMode::calibration_check)
        write(150, 110, *summary.advice);
    if (type == core::TestType::mvv) write(150, 80, tx.txt_mvv + ":");
    if (type == core::TestType::svc) write(150, 80, tx.txt_svc + ":");
    if (type == core::TestType::fvc) {
        if (normal) write(180, 80, format_fixed2(c.fvc));
        write(180, 95, format_fixed2(c.fev1));
    } else if (type == core::TestType::svc) {
        write(180, 80, format_fixed2(c.fvc));
    } else if (type == core::TestType::mvv) {
        // End has computed the test's MVV (all its expirations): shown now, not only once it is ranked.
        write(180, 80, format_fixed2(s.test(test).mvv));
    }
    // The delta signs and differences (none for the first test or when no other test of the phase exists).
    if (test > 1 && type == core::TestType::fvc) {
        d.set_pen(PenStyle::solid, 1, 0x00FF00);
        // Each sign is a triangle on an 8-unit base from 230 to 238, with its apex 8 units up at
        // 234, drawn 10 units below its text row.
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
            // The red flag of each difference picks red or green; a missing difference writes
            // nothing.
            d.set_text_colour(diff->red ? 0xFF0000 : 0x00FF00);
            write(240, y, format_fixed2(diff->value));
        };
        if (normal) difference(80, summary.fvc_difference);
        difference(95, summary.fev1_difference);
    }
    show_main_area(scale_.px(150), scale_.py(65), scale_.px(370), scale_.py(190));
}

// The table's labels go at x 150 (the FEV1/FEV6 label at 130). The pre column sits at 195 under a
// title at 204, and the post column at 235 (225 for MVV) under a title at 244. A side's column is
// written only when its test number is above zero.
void MainGraph::show_best_tests(const BestTests& tests) {
    settle_live();
    if (!main_surface_.has_size()) return;
    const core::ses& s = ws_.session;
    const core::TestType type = ws_.core->store.test_type;
    const BestTestsTable table = best_tests_table(s, tests, type, ws_.settings->spiro_mode, ws_.texts);
    Surface& d = main_surface_;
    set_graph_font(d);
    d.set_transparent_text(true);
    const auto write = [&](double x, double y, const std::string& text) {
        d.text_out(scale_.px(x), scale_.py(y), text);
    };
    const bool lt = light();
    d.set_text_colour(lt ? 0x000000 : 0xFFFFFF);
    for (const BestTestsRow& row : table.rows) {
        write(row.label == ws_.texts->txt_fev1_fev6 ? 130 : 150, row.y, row.label);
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
    // Tests out of range and best-curve indexes of zero or less draw nothing. The inspiratory best
    // curves come from the pre_ins and post_ins tests.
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

namespace {

// Only spaces are stripped. Empty or all-space text gives an empty string, and "  10:32 " gives
// "10:32".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void MainGraph::show_test_label(int test, const std::string& text) {
    settle_live();
    if (test < 1 || test > core::kMaxTests || !main_surface_.has_size()) return;
    // Tests 1 to 5 are labelled in the column at 630 units and tests 6 to 10 in the column at 723,
    // on rows 1 to 5. A 70 by 50 unit area is restored first, so a shorter text leaves nothing of
    // the old one behind.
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
    // test_count is clamped to 0..kMaxTests, so a negative or oversized count neither loops nor
    // reads past the records. Slots of tests not yet stored are skipped.
    const int stored = std::clamp(s.test_count, 0, core::kMaxTests);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (ws_.core->store.curve_shown[static_cast<std::size_t>(slot - 1)] != 1) continue;
        const int test = slot_test(slot);
        if (test > stored) continue;
        const core::test_record& t = s.test(test);
        const int curve = slot_is_expiratory(slot) ? t.best_exp_curve : t.best_ins_curve;
        // The curve is drawn with side 1, whereas show_best_tests uses side 0 for the left graph.
        // Its colour follows whether the test's post flag equals kPostTest.
        if (curve > 0) draw_best_curve(test, curve, 1, 1, test_colour(light(), t.post == kPostTest));
    }
}

void MainGraph::show_recalled_tests() {
    settle_live();
    if (!main_surface_.has_size()) return;
    const core::ses& s = ws_.session;
    // Everything is cleared first; then each stored test gets its label (its time text) and its
    // curves, in order.
    clear_all();
    const int stored = std::clamp(s.test_count, 0, core::kMaxTests);
    for (int test = 1; test <= stored; ++test) {
        show_test_label(test, s.test(test).time_text);
        draw_test_curves(test);
    }
    // With no stored test, the cleared graph is left as it is.
    if (stored == 0) return;
    // The left graph is cleared again before the best tests' table and curves are drawn there. The
    // markers, arrows, shown curves and grade then follow from the session's state.
    clear_left_graph();
    show_best_tests(shown_best_tests(s));
    refresh_best_markers(best_test_markers(s));
    update_showed_graphs();
    // A recall shows no curve in the right graph; tests kept across a patient save keep theirs.
    draw_shown_curves();
    show_grade_of_session();
}

}  // namespace spiro::testing
