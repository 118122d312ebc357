#include "report/fvc_page.h"

#include <array>
#include <string>

#include "core/motion_channels.h"
#include "core/trimmed_text.h"
#include "report/colours.h"
#include "report/composer.h"
#include "report/curves.h"
#include "report/gli_table.h"
#include "report/header.h"
#include "report/page_model.h"
#include "report/parameter_table.h"
#include "report/quality_box.h"
#include "report/text_fit.h"
#include "report/tilt_chart.h"
#include "report/trial_access.h"
#include "testing/best_tests.h"

namespace spiro::report {

namespace {

constexpr std::int32_t kGridPen = 15;
constexpr std::array<std::int32_t, 5> kTileRowY{4110, 6170, 8340, 10510, 12680};

}  // namespace

Point tile_caption_point(const Rect& page, std::int32_t test) {
    const std::int32_t r = right_edge(page);
    if (test <= 5) return {r - 2300, kTileRowY[static_cast<std::size_t>(test - 1)]};
    // The right column's first caption stands 110 higher than the left column's.
    return {r - 800, test == 6 ? 4000 : kTileRowY[static_cast<std::size_t>(test - 6)]};
}

Point tile_time_point(const Rect& page, std::int32_t test) {
    const std::int32_t r = right_edge(page);
    if (test <= 5) return {r - 2900, 5850 + 2170 * (test - 1)};
    return {r - 1400, 5850 + 2170 * (test - 6)};
}

void draw_fvc_page(Canvas& canvas, const ReportInput& input, const Rect& page,
                   const std::function<void()>& draw_footer) {
    const core::ses& s = *input.session;
    const core::sett& settings = *input.settings;
    const core::UiTexts& t = *input.texts;
    const ReportState& state = input.report;
    const std::uint8_t mono = settings.monochrome;
    const bool patient = is_patient_report(state.report_patient_session, s.last_name);
    const testing::BestTests best = testing::best_tests_in_force(s);
    const std::int32_t l = left_edge(page);
    const std::int32_t r = right_edge(page);
    const Colour grid = grid_colour(settings);
    const auto bold = [&](std::int32_t points) { canvas.font = report_font(state, points, true, kBlack); };

    canvas.pen = Pen{grid, kGridPen, PenStyle::solid};

    // 1. Volume-time grid, each horizontal line ending in a short black mark at the left.
    for (std::int32_t i = 1; i <= 7; ++i) canvas.line(l + 1000 * i, kLowerBoxTop, l + 1000 * i, 21300);
    for (std::int32_t i = 1; i <= 8; ++i) {
        canvas.pen.colour = grid;
        canvas.line(l, kLowerBoxTop + 500 * i, l + 7980, kLowerBoxTop + 500 * i);
        canvas.pen.colour = kBlack;
        canvas.line(l, kLowerBoxTop + 500 * i, l + 20, kLowerBoxTop + 500 * i);
    }

    // 2. Flow-volume and comparison grid; the comparison graph's volume marks on its zero axis.
    for (std::int32_t i = 1; i <= 15; ++i) {
        if (i == 8) continue;
        canvas.pen.colour = grid;
        canvas.line(l + 1000 * i, 4110, l + 1000 * i, 16980);
        if (i >= 9) {
            canvas.pen.colour = kBlack;
            canvas.line(l + 1000 * i, 10980, l + 1000 * i, 11020);
        }
    }
    canvas.pen.colour = grid;
    for (std::int32_t i = 1; i <= 25; ++i) canvas.line(l, 4000 + 500 * i, r - 3000, 4000 + 500 * i);

    // 3. The header.
    draw_layout(canvas, input, page);
    canvas.font.name = state.report_font_name;

    // 4. Tile columns.
    canvas.pen = Pen{kBlack, kGridPen, PenStyle::solid};
    canvas.line(r - 1500, 4110, r - 1500, 14850);
    canvas.line(r - 3000, 4110, r - 3000, 16980);

    // 5. Flow-time inset and tilt chart of the best pre and post tests; one verdict per axis after both.
    bold(9);
    TiltMaxima maxima;
    for (const auto& [test, colour] : {std::pair{best.pre, kBlue}, std::pair{best.post, kMaroon}}) {
        if (test < 1) continue;
        draw_flow_time_inset(canvas, input, page, test, best_exp_curve(s, test), ink(colour, mono));
        draw_tilt_chart(canvas, input, page, test, best_exp_curve(s, test), colour, maxima);
    }
    if (best.pre >= 1 || best.post >= 1) draw_tilt_verdicts(canvas, input, page, maxima);

    // 6. Border between the manual-report and the interpretation box.
    canvas.pen = Pen{kBlack, kGridPen, PenStyle::solid};
    canvas.line(l + 8100, 19425, r - canvas.pen.width, 19425);

    // 7. Tile zero lines.
    for (std::int32_t k = 0; k <= 4; ++k) {
        const std::int32_t y = 5085 + 2170 * k;
        canvas.line(r - 1500, y, r - 500, y);
        canvas.line(r - 3000, y, r - 2000, y);
    }

    // 8. Volume and time figures.
    bold(9);
    for (std::int32_t i = 1; i <= 7; ++i) {
        const std::string n = std::to_string(i);
        canvas.text_out(l + 1000 * i - 70, 11000, n);
        canvas.text_out(l + 1000 * i + 7930, 11000, n);
        canvas.text_out(l + 1000 * i - 70, 21300, n);
    }
    canvas.text_out(l + 500, 21300, t.txt_t);
    canvas.text_out(9100, 11000, t.txt_l);
    canvas.text_out(l + 500, 11000, t.txt_l);

    // 9. Flow axis and its marks on both sides of the flow-volume graph.
    canvas.line(l + 8000, 4110, l + 8000, 16980);
    for (std::int32_t i = 1; i <= 25; ++i) {
        canvas.line(l, 4000 + 500 * i, l + 40, 4000 + 500 * i);
        canvas.line(l + 7980, 4000 + 500 * i, l + 8020, 4000 + 500 * i);
    }

    // 10. Seconds of the volume-time curve that runs down the flow-volume graph.
    canvas.font.colour = kGray;
    canvas.text_out(l + 50, 4350, "0 (s)");
    for (std::int32_t i = 1; i <= 6; ++i) canvas.text_out(l + 50, 4350 + 1000 * i, std::to_string(i));

    // 11. Flow figures (inspiratory flows without sign) and the volume figures of the volume-time box.
    bold(9);
    for (std::int32_t v = 13; v >= 1; --v)
        canvas.text_out(l + (v >= 10 ? 7580 : 7760), 10850 - 500 * v, std::to_string(v));
    for (std::int32_t i = 1; i <= 11; ++i)
        canvas.text_out(l + (i >= 10 ? 7580 : 7760), 10850 + 500 * i, std::to_string(i));
    for (std::int32_t i = 1; i <= 7; ++i) canvas.text_out(l + 7730, 21150 - 500 * i, std::to_string(i));
    canvas.text_out(7600, 4700, "L/s");

    // 12. Zero-flow axis, tile row borders, the table's lines.
    canvas.pen = Pen{kBlack, kGridPen, PenStyle::solid};
    canvas.line(l, 11000, r - 3000, 11000);
    for (const std::int32_t y : {6170, 8340, 10510, 12680, 14850})
        canvas.line(r - 3000, y, r - canvas.pen.width, y);
    draw_table_grid(canvas, page);

    // 13. Tile numbers.
    bold(7);
    for (std::int32_t k = 0; k < 5; ++k) {
        const std::int32_t y = kTileRowY[static_cast<std::size_t>(k)];
        canvas.text_out(r - 1700, y, std::to_string(k + 1));
        if (k < 4) canvas.text_out(r - 200, y, std::to_string(k + 6));
    }
    canvas.text_out(r - 370, 12680, "10");

    // 14. Calibration box.
    if (settings.print_calibration == 1) draw_calibration_box(canvas, input, page);

    // 15. Tile captions of the stored tests.
    bold(7);
    for (std::int32_t k = 1; k <= std::min(s.test_count, core::kMaxTests); ++k) {
        const core::test_record& test = s.test(k);
        const Point caption = tile_caption_point(page, k);
        canvas.text_out(caption.x, caption.y, test.post == 1 ? t.txt_post : t.txt_pre);
        const Point time = tile_time_point(page, k);
        canvas.text_out(time.x, time.y, core::trimmed(test.time_text));
    }

    // 16. Titles.
    bold(8);
    canvas.text_out(l + 2000, 4200, t.txt_flow_vs_volume);
    canvas.text_out(l + 10000, 4200, t.txt_comparison);
    canvas.text_out(l + 3000, 17500, t.txt_volume_vs_time);
    canvas.text_out(l + 7200, 17700, "L");
    canvas.text_out(l + 8200, 17400, t.txt_manual_report);
    canvas.text_out(l + 8200, 19500, t.txt_computer_interpretation);

    // 17. Flow-time inset labels.
    bold(9);
    canvas.text_out(l + 700, 15350, "0");
    canvas.text_out(l + 700, 14850, "5");
    canvas.text_out(l + 700, 14350, "10");
    canvas.text_out(l + 700, 15850, "5");
    // The inset's flow is in litres per second, as its scale figures are.
    canvas.text_out(l + 2100, 14500, "Flow [L/s] vs Time [s]");
    canvas.text_out(l + 900, 16500, "0s");
    for (std::int32_t i = 1; i <= 6; ++i) canvas.text_out(l + 900 + 1000 * i, 16500, std::to_string(10 * i));

    // 18. Tilt chart labels, only for tests recorded with motion channels.
    if (s.channel_flag == core::kMotionChannelFlag) {
        bold(7);
        for (const std::int32_t y0 : {14600, 15600}) {
            canvas.text_out(l + 8700, y0, " 90");
            canvas.text_out(l + 8700, y0 + 300, "  0");
            canvas.text_out(l + 8700, y0 + 600, "-90");
        }
        canvas.text_out(l + 13700, 14750, "Forward");
        canvas.text_out(l + 13700, 15100, "Back");
        canvas.text_out(l + 13700, 15750, "Left");
        canvas.text_out(l + 13700, 16100, "Right");
        bold(9);
        canvas.text_out(l + 10100, 14500, "Accelerometer Data");
        canvas.text_out(l + 8900, 16500, "0s");
        for (std::int32_t i = 1; i <= 6; ++i) {
            canvas.text_out(l + 8900 + 1000 * i, 16500, std::to_string(10 * i) + "s");
        }
    }

    // 19. The footer (the table's labels and headings are drawn with its values).
    draw_footer();

    // 20. Predicted flow-volume curve of the patient's equation set.
    if (patient && input.norm->norm_has_graph == 1) draw_predicted_curve(canvas, input, page);

    // 22. The best tests' curves and quality boxes.
    const Colour pre_colour = test_colour(false, mono);
    const Colour post_colour = test_colour(true, mono);
    if (best.pre >= 1)
        draw_flow_volume_loop(canvas, input, page, best.pre, best_exp_curve(s, best.pre), false, true,
                              pre_colour);
    if (best.post >= 1)
        draw_flow_volume_loop(canvas, input, page, best.post, best_exp_curve(s, best.post), false, true,
                              post_colour);
    if (best.pre_ins >= 1)
        draw_flow_volume_loop(canvas, input, page, best.pre_ins, best_ins_curve(s, best.pre_ins), false, true,
                              pre_colour);
    if (best.post_ins >= 1)
        draw_flow_volume_loop(canvas, input, page, best.post_ins, best_ins_curve(s, best.post_ins), false,
                              true, post_colour);
    for (const auto& [test, colour] : {std::pair{best.pre, pre_colour}, std::pair{best.post, post_colour}}) {
        if (test < 1) continue;
        draw_volume_time_curve(canvas, input, page, test, best_exp_curve(s, test), colour);
        draw_volume_time_drop(canvas, input, page, test, best_exp_curve(s, test), colour);
    }
    for (const auto& [test, colour] : {std::pair{best.pre, pre_colour}, std::pair{best.post, post_colour}}) {
        if (test >= 1) draw_quality_box(canvas, input, page, test, best_exp_curve(s, test), colour);
    }

    // 23. Every stored test's best loops in the comparison graph, then in its tile.
    for (std::int32_t k = 1; k <= std::min(s.test_count, core::kMaxTests); ++k) {
        const core::test_record& test = s.test(k);
        const Colour colour = test_colour(test.post == 1, mono);
        for (const std::int32_t c : {test.best_exp_curve, test.best_ins_curve}) {
            if (c >= 1) draw_flow_volume_loop(canvas, input, page, k, c, true, true, colour);
        }
        for (const std::int32_t c : {test.best_exp_curve, test.best_ins_curve}) {
            if (c >= 1) draw_flow_volume_loop(canvas, input, page, k, c, false, false, colour);
        }
    }

    // 24. The note under the interpretation title.
    canvas.font = report_font(state, 8, false, kBlack);
    canvas.text_out(l + 11700, 19475, t.txt_lln_lower_limit_of_normal);

    // 25. Manual-report box: the consultation's own manual report, medication, date and signature.
    if (patient) {
        const std::vector<std::string> lines = memo_lines(input.manual_report);
        for (std::size_t i = 0; i < 5 && i < lines.size(); ++i) {
            canvas.text_out(l + 8200, 17700 + static_cast<std::int32_t>(i) * 320, lines[i]);
        }
        canvas.text_out(l + 13000, 17400, t.txt_medication + ": " + s.medication);
        canvas.text_out(l + 14200, 18760, "Date:");
        canvas.text_out(l + 14200, 18980, "Sign:");
    }

    // 26. Interpretation lines 1 to 5 and the bronchodilator line, when the interpretation is on.
    if (patient && settings.interpretation == 0) {
        const predicted::InterpretationLines& lines = *input.interpretation;
        // Each line wrapped inside the box (x from l + 8200 to the frame's right edge less a margin, down to
        // the lower box's bottom); the box keeps its size.
        const InterpretationLayout layout = layout_interpretation(
            std::vector<std::string>(lines.begin(), lines.begin() + 5),
            "Bronchodilator: " + bronchodilator_text(s.bronchodilator) + " " +
                std::to_string(s.bronch_hours) + " hours ago",
            InterpretationBox{l + 8200, r - 100, kInterpretationTop, kLowerBoxBottom - 20});
        canvas.font = report_font(state, layout.size_pt, false, kBlack);
        for (const PlacedLine& line : layout.lines) canvas.text_out(l + 8200, line.y, line.text);
        canvas.font = report_font(state, 8, false, kBlack);
    }

    // 27. GLI-2012 block; 28. the parameter table.
    display_gold(canvas, input, page, patient && input.gli_values);
    draw_parameter_table(canvas, input, page);
}

}  // namespace spiro::report
