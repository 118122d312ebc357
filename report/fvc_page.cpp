/*
 * Composes the FVC page. make_context works out the page's L and R edges, whether this is a
 * patient's report, and the best tests, all once. draw_fvc_page then passes that Context to each
 * section in a fixed order, and later drawings lie over earlier ones. The sections set their pen
 * and font through Context::bold and black_pen or through report_font. draw_header only resets the
 * font name after the layout. The footer callback runs after the labels and before the curves.
 * tile_caption_point and tile_time_point place each test's tile texts from its column and row.
 */
#include "report/fvc_page.h"

#include <algorithm>
#include <utility>

#include "core/motion_channels.h"
#include "report/colours.h"
#include "report/curves.h"
#include "report/fvc_page_parts.h"
#include "report/gli_table.h"
#include "report/header.h"
#include "report/page_model.h"
#include "report/parameter_table.h"
#include "report/quality_box.h"
#include "report/tilt_chart.h"
#include "report/trial_access.h"

namespace spiro::report {

namespace fvc_page {

void Context::bold(std::int32_t points) const {
    // Replaces the canvas's whole font, not only its size.
    canvas.font = report_font(input.report, points, true, kBlack);
}

void Context::black_pen() const {
    // The same width as draw_graph_grids' pen; only the colour differs.
    canvas.pen = Pen{kBlack, kGridPenWidth, PenStyle::solid};
}

Context make_context(Canvas& canvas, const ReportInput& input, const Rect& page) {
    // patient governs the manual report, the interpretation, the predicted curve and the GLI
    // values. best is computed once here so that every section reads the same best tests.
    return Context{canvas,
                   input,
                   page,
                   left_edge(page),
                   right_edge(page),
                   is_patient_report(input.report.report_patient_session, input.session->last_name),
                   testing::best_tests_in_force(*input.session)};
}

namespace {

void draw_header(const Context& c) {
    draw_layout(c.canvas, c.input, c.page);
    // Only the font name is set after the layout, so size, weight and colour stay as draw_layout
    // left them.
    c.canvas.font.name = c.input.report.report_font_name;
}

// The flow-time inset and tilt chart of the best pre and post tests; one verdict per axis after both.
void draw_motion_charts(const Context& c) {
    const core::ses& s = c.session();
    const std::uint8_t mono = c.settings().monochrome;
    c.bold(9);
    // One TiltMaxima collects both tests' charts, so the verdicts drawn after the loop cover pre
    // and post together.
    TiltMaxima maxima;
    for (const auto& [test, colour] : {std::pair{c.best.pre, kBlue}, std::pair{c.best.post, kMaroon}}) {
        // A best test number below 1 means there is no such test.
        if (test < 1) continue;
        // The inset's colour passes through ink for the monochrome setting, while the tilt chart
        // gets the colour itself.
        draw_flow_time_inset(c.canvas, c.input, c.page, test, best_exp_curve(s, test), ink(colour, mono));
        draw_tilt_chart(c.canvas, c.input, c.page, test, best_exp_curve(s, test), colour, maxima);
    }
    // Verdicts are drawn only when at least one chart was drawn.
    if (c.best.pre >= 1 || c.best.post >= 1) draw_tilt_verdicts(c.canvas, c.input, c.page, maxima);
}

// The best tests' flow-volume loops, volume-time curves and drops, and quality boxes.
void draw_best_tests(const Context& c) {
    const core::ses& s = c.session();
    const testing::BestTests& best = c.best;
    const Colour pre_colour = test_colour(false, c.settings().monochrome);
    const Colour post_colour = test_colour(true, c.settings().monochrome);
    const auto loop = [&](std::int32_t test, std::int32_t curve, Colour colour) {
        draw_flow_volume_loop(c.canvas, c.input, c.page, test, curve, false, true, colour);
    };
    if (best.pre >= 1) loop(best.pre, best_exp_curve(s, best.pre), pre_colour);
    if (best.post >= 1) loop(best.post, best_exp_curve(s, best.post), post_colour);
    // The inspiratory loops are taken from pre_ins and post_ins, which are fields separate from
    // pre and post.
    if (best.pre_ins >= 1) loop(best.pre_ins, best_ins_curve(s, best.pre_ins), pre_colour);
    if (best.post_ins >= 1) loop(best.post_ins, best_ins_curve(s, best.post_ins), post_colour);
    const std::pair<std::int32_t, Colour> expirations[] = {{best.pre, pre_colour}, {best.post, post_colour}};
    for (const auto& [test, colour] : expirations) {
        if (test < 1) continue;
        draw_volume_time_curve(c.canvas, c.input, c.page, test, best_exp_curve(s, test), colour);
        draw_volume_time_drop(c.canvas, c.input, c.page, test, best_exp_curve(s, test), colour);
    }
    // Quality boxes are drawn in a second pass, after both tests' volume-time curves and drops.
    for (const auto& [test, colour] : expirations) {
        if (test >= 1) draw_quality_box(c.canvas, c.input, c.page, test, best_exp_curve(s, test), colour);
    }
}

// Every stored test's best loops in the comparison graph, then in its tile.
void draw_every_test(const Context& c) {
    const core::ses& s = c.session();
    for (std::int32_t k = 1; k <= std::min(s.test_count, core::kMaxTests); ++k) {
        const core::test_record& test = s.test(k);
        const Colour colour = test_colour(test.post == 1, c.settings().monochrome);
        for (const std::int32_t curve : {test.best_exp_curve, test.best_ins_curve}) {
            // Curve numbers below 1 are skipped. This first pass uses the flag pair (true, true),
            // and the tile pass below uses (false, false).
            if (curve >= 1) draw_flow_volume_loop(c.canvas, c.input, c.page, k, curve, true, true, colour);
        }
        for (const std::int32_t curve : {test.best_exp_curve, test.best_ins_curve}) {
            if (curve >= 1) draw_flow_volume_loop(c.canvas, c.input, c.page, k, curve, false, false, colour);
        }
    }
}

}  // namespace

}  // namespace fvc_page

Point tile_caption_point(const Rect& page, std::int32_t test) {
    using namespace fvc_layout;
    const TilePlace tile = tile_place(test);
    const std::int32_t x = right_edge(page) - kTileColumnFromR[tile.column] + kTileCaptionDx;
    // The right column's first caption stands higher than the left column's.
    const bool raised = tile.column == 1 && tile.row == 0;
    return {x, raised ? kGridTop - kFirstRightCaptionRaise : tile_row_top(tile.row)};
}

Point tile_time_point(const Rect& page, std::int32_t test) {
    using namespace fvc_layout;
    const TilePlace tile = tile_place(test);
    // Row r's time text sits kTileTimeAboveRowLine above the line at kFirstTileRowLineY + r ×
    // kTileRowPitch. For example, row 2 gives kFirstTileRowLineY + 2 × kTileRowPitch -
    // kTileTimeAboveRowLine.
    return {right_edge(page) - kTileColumnFromR[tile.column] + kTileTimeDx,
            kFirstTileRowLineY + kTileRowPitch * tile.row - kTileTimeAboveRowLine};
}

void draw_fvc_page(Canvas& canvas, const ReportInput& input, const Rect& page,
                   const std::function<void()>& draw_footer) {
    using namespace fvc_page;
    const Context c = make_context(canvas, input, page);
    // The grids come first, so every later line, figure and curve lies over them.
    draw_graph_grids(c);
    draw_header(c);
    draw_tile_columns(c);
    draw_motion_charts(c);
    draw_interpretation_line(c);
    draw_tile_zero_lines(c);
    draw_volume_and_time_figures(c);
    draw_flow_axis(c);
    draw_drop_seconds(c);
    draw_flow_figures(c);
    draw_zero_flow_axis_and_tile_rows(c);
    draw_tile_numbers(c);
    // Drawn only when print_calibration is exactly 1.
    if (c.settings().print_calibration == 1) draw_calibration_box(canvas, input, page);
    draw_tile_captions(c);
    draw_titles(c);
    draw_inset_labels(c);
    // The tilt chart is labelled only for tests recorded with motion channels.
    if (c.session().channel_flag == core::kMotionChannelFlag) draw_tilt_labels(c);
    // The parameter table's labels and headings are drawn with its values, after the footer.
    draw_footer();
    // The predicted curve appears only on a patient's report whose norm has a graph. It comes
    // before the measured curves so that they lie over it.
    if (c.patient && input.norm->norm_has_graph == 1) draw_predicted_curve(canvas, input, page);
    draw_best_tests(c);
    draw_every_test(c);
    draw_lower_limit_note(c);
    draw_manual_report(c);
    draw_interpretation(c);
    // The GLI block always draws its labels; its values need a patient's report and GLI values.
    display_gold(canvas, input, page, c.patient && input.gli_values);
    draw_parameter_table(canvas, input, page);
}

}  // namespace spiro::report
