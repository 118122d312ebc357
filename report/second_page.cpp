#include "report/second_page.h"

#include <algorithm>
#include <array>
#include <string>

#include "report/colours.h"
#include "report/composer.h"
#include "report/number_format.h"
#include "report/page_model.h"
#include "report/parameter_table.h"
#include "report/svc_mvv_traces.h"
#include "report/trial_access.h"
#include "testing/best_tests.h"
#include "testing/spiro_mode.h"

namespace spiro::report {

namespace {

using P = ReportParameter;
using N = predicted::NormResults;
using T = core::UiTexts;
using S = core::sett;

constexpr std::int32_t kPen = 15;
constexpr std::int32_t kSingleRowY = 24520;
constexpr std::int32_t kSingleHeadY = 24200;

using Format = PadFormat;

// One row of the FVC table: label, parameter, predicted value (null: no predicted cell), lower limit (for
// the FEV6-mode star) and the adjustment percentage printed beside it (null: none).
struct Row {
    const std::string T::*label;
    std::int32_t label_dx;
    P parameter;
    double N::*predicted;
    double N::*lower;
    std::int32_t S::*adjust;
    Format format;
};

const std::array<Row, 15> kNormalRows = {{
    {&T::txt_fvc, 100, P::fvc, &N::fvc_pred, &N::fvc_lln, &S::adjust_fvc, Format::fixed2},
    {&T::txt_fivc, 100, P::fivc, &N::fivc_pred, &N::fivc_lln, &S::adjust_fivc, Format::fixed2},
    {&T::txt_fev1, 100, P::fev1, &N::fev1_pred, &N::fev1_lln, &S::adjust_fev1, Format::fixed2},
    {&T::txt_fev1_pct, 100, P::fev1_fvc, &N::fev1pct_pred, &N::fev1pct_lln, &S::adjust_fev1pct,
     Format::fixed2},
    {&T::txt_fev3, 100, P::fev3, &N::fev3_pred, &N::fev3_lln, &S::adjust_fev3, Format::fixed2},
    {&T::txt_fev6, 100, P::fev6, &N::fev6_pred, &N::fev6_lln, &S::adjust_fev6, Format::fixed2},
    {&T::txt_fef25, 100, P::fef25, &N::fef25_pred, &N::fef25_lln, &S::adjust_fef25, Format::fixed2},
    {&T::txt_fef50, 100, P::fef50, &N::fef50_pred, &N::fef50_lln, &S::adjust_fef50, Format::fixed2},
    {&T::txt_fef75, 100, P::fef75, &N::fef75_pred, &N::fef75_lln, &S::adjust_fef75, Format::fixed2},
    {&T::txt_fef25_75, 100, P::fef2575, &N::fef2575_pred, &N::fef2575_lln, &S::adjust_fef2575,
     Format::fixed2},
    {&T::txt_fef75_85, 100, P::fef7585, nullptr, nullptr, &S::adjust_fef7585, Format::fixed2},
    {&T::txt_fif50, 100, P::fif50, nullptr, &N::fif50_lln, &S::adjust_fif50, Format::fixed2},
    {&T::txt_pefr, 100, P::pef, &N::pef_pred, &N::pef_lln, &S::adjust_pefr, Format::fixed2},
    {&T::txt_pifr, 100, P::pif, &N::pif_pred, &N::pif_lln, &S::adjust_pifr, Format::fixed2},
    {&T::txt_fev1_fev6, 50, P::fev1_fev6, &N::fev1fev6_pred, &N::fev1fev6_lln, nullptr, Format::fixed2},
}};

const std::array<Row, 3> kFev6Rows = {{
    {&T::txt_fev1, 100, P::fev1, &N::fev1_pred, &N::fev1_lln, &S::adjust_fev1, Format::fixed1},
    {&T::txt_fev6, 100, P::fev6, &N::fev6_pred, &N::fev6_lln, &S::adjust_fev6, Format::fixed1},
    {&T::txt_fev1_fev6, 50, P::fev1_fev6, &N::fev1fev6_pred, &N::fev1fev6_lln, nullptr, Format::whole},
}};

}  // namespace

void draw_second_page(Canvas& canvas, const ReportInput& input, const Rect& page,
                      const std::function<void()>& draw_footer) {
    const core::ses& s = *input.session;
    const core::sett& settings = *input.settings;
    const core::UiTexts& t = *input.texts;
    const ReportState& state = input.report;
    const predicted::NormBlock& norm = *input.norm;
    const core::TestType test_type = input.test_type;
    const bool fvc = test_type != core::TestType::svc && test_type != core::TestType::mvv;
    const bool fev6_mode = fvc && settings.spiro_mode == testing::kSpiroModePcp;
    const std::uint8_t mono = settings.monochrome;
    const std::int32_t l = left_edge(page);
    const std::int32_t r = right_edge(page);
    const std::int32_t tests = std::clamp(s.test_count, 0, core::kMaxTests);
    const auto row_y = [&](std::int32_t k) { return table_row_y(k, state.report_row_height); };

    // 2. Time grid of both graphs and the axis between them.
    canvas.pen = Pen{grid_colour(settings), kPen, PenStyle::solid};
    for (std::int32_t i = 1; i <= 31; ++i)
        canvas.line(l, 4000 + 500 * i, r - canvas.pen.width, 4000 + 500 * i);
    for (std::int32_t i = 1; i <= 31; ++i) canvas.line(l + 600 * i, 4120, l + 600 * i, 20000);
    canvas.pen.colour = kBlack;
    canvas.line(l, 12000, r - canvas.pen.width, 12000);

    // 3. Table grid.
    if (fvc) {
        canvas.line(l + 1480, kTableBoxTop, l + 1480, 27300);
        for (std::int32_t dx = 2500; dx <= 16500; dx += 1000) canvas.line(l + dx, 22150, l + dx, 27300);
        for (const std::int32_t y : {22150, 22500, 22500 + 6 * 320, 22500 + 11 * 320, 22500 + 15 * 320}) {
            canvas.line(l, y, r - canvas.pen.width, y);
        }
    } else {
        canvas.line(l + 1480, 24550, l + 1480, 27000);
        for (std::int32_t dx = 2500; dx <= 16500; dx += 1000) canvas.line(l + dx, 23850, l + dx, 27000);
        for (const std::int32_t y : {23850, 24200, 24550, 22550 + 11 * 320, 22550 + 14 * 320}) {
            canvas.line(l, y, r - canvas.pen.width, y);
        }
    }

    // 4. Volume figures of both graphs and the marks on both sides.
    canvas.font = report_font(state, 9, true, kBlack);
    for (std::int32_t i = 0; i <= 7; ++i) {
        canvas.text_out(l + 100, 11850 - 1000 * i, std::to_string(i));
        canvas.text_out(l + 100, 19850 - 1000 * i, std::to_string(20 * i));
    }
    for (std::int32_t i = 1; i <= 31; ++i) {
        canvas.line(l, 20000 - 500 * i, l + 100, 20000 - 500 * i);
        canvas.line(r - canvas.pen.width, 20000 - 500 * i, r - 100, 20000 - 500 * i);
    }

    // 5. Time marks.
    for (std::int32_t i = 0; i <= 60; i += 10) {
        canvas.line(l + 300 * i, 12000, l + 300 * i, 11900);
        canvas.line(l + 300 * i, 20000, l + 300 * i, 19900);
    }

    // 6. Time figures: an MVV trace runs 60 s in both graphs; FVC and SVC traces 12 s on top.
    if (test_type == core::TestType::mvv) {
        for (std::int32_t i = 0; i <= 60; i += 10) {
            const std::int32_t x = i == 0 ? l + 50 : l + 300 * i - 150;
            canvas.text_out(x, 12100, std::to_string(i));
            canvas.text_out(x, 20100, std::to_string(i));
        }
    } else {
        canvas.text_out(l + 50, 20100, "0");
        for (std::int32_t i = 1; i <= 6; ++i) {
            canvas.text_out(l + 3000 * i - 150, 12100, std::to_string(2 * i));
            canvas.text_out(l + 3000 * i - 150, 20100, std::to_string(10 * i));
        }
    }
    canvas.text_out(l + 18600, 12100, "(s)");
    canvas.text_out(l + 18600, 20100, "(s)");

    // 7. Titles.
    canvas.text_out(l + 7400, 4150, t.txt_volume_vs_time);
    canvas.text_out(l + 7400, 12650, t.txt_total_volume_vs_time);
    canvas.text_out(l + 100, 4500, t.txt_volume_litres);
    canvas.text_out(l + 100, 13200, t.txt_volume_litres);

    // 8. The first row's label.
    if (fvc && !fev6_mode) canvas.text_out(l + 100, row_y(1), t.txt_fvc);
    if (test_type == core::TestType::svc) canvas.text_out(l + 100, kSingleRowY, t.txt_svc);
    if (test_type == core::TestType::mvv) canvas.text_out(l + 100, kSingleRowY, t.txt_mvv);

    // 9. Signature fields; 10. the FEV6-mode note.
    if (fvc) {
        canvas.text_out(l + 14200, 20800, "Date");
        canvas.text_out(l + 14200, 21300, "Sign");
    } else {
        canvas.text_out(l + 15300, 23000, "Date");
        canvas.text_out(l + 15300, 23500, "Sign");
    }
    if (fev6_mode) canvas.text_out(l + 17000, 27000, "(* is <LLN)");

    // 11. SVC row: the predicted FVC, each test's SVC (the FVC of its best trial) and the FVC adjustment as
    // stored (percent).
    if (test_type == core::TestType::svc) {
        if (norm.fvc_pred > 0) canvas.text_out(l + 1500, kSingleRowY, pad_fixed2(norm.fvc_pred));
        for (std::int32_t k = 1; k <= tests; ++k) {
            if (const core::curve* trial = parameter_trial(s, P::fvc, k, k)) {
                canvas.text_out(l + 1500 + 1000 * k, kSingleRowY, pad_fixed2(trial->fvc));
            }
        }
        canvas.text_out(l + 17000, kSingleRowY, pad_fixed2(settings.adjust_fvc));
    }

    // 12. MVV row.
    if (test_type == core::TestType::mvv) {
        if (norm.mvv_pred > 0) canvas.text_out(l + 1500, kSingleRowY, pad_fixed2(norm.mvv_pred));
        for (std::int32_t k = 1; k <= tests; ++k) {
            canvas.text_out(l + 1500 + 1000 * k, kSingleRowY, pad_fixed2(s.test(k).mvv));
        }
    }

    // 13. SVC and MVV text boxes: the consultation's own manual report and medication; the interpretation
    // title stands without lines.
    if (!fvc) {
        canvas.text_out(l + 10100, 20500, t.txt_manual_report);
        canvas.text_out(l + 200, 20850, t.txt_computer_interpretation);
        const std::vector<std::string> lines = memo_lines(input.manual_report);
        for (std::size_t i = 0; i < 5 && i < lines.size(); ++i) {
            canvas.text_out(l + 10100, 20850 + static_cast<std::int32_t>(i) * 320, lines[i]);
        }
        canvas.text_out(l + 200, 20500, t.txt_medication + ": " + s.medication);
    }

    // 14. Table headings.
    const std::int32_t head_y = fvc ? 22200 : kSingleHeadY;
    if (fvc) {
        canvas.text_out(l + 100, 22200, s.reference);
        canvas.text_out(l + 200, 21850, t.txt_pred);
    } else {
        canvas.text_out(l + 100, kSingleHeadY,
                        test_type == core::TestType::mvv ? std::string("lindall") : t.txt_no_reference);
        canvas.text_out(l + 200, 23850, t.txt_pred);
    }
    for (std::int32_t k = 1; k <= 10; ++k)
        canvas.text_out(l + 2800 + 1000 * (k - 1), head_y, std::to_string(k));

    // 17. (heading) Adjustments.
    canvas.text_out(l + 16600, head_y, t.txt_pred_adjust_pct);

    if (fvc) {
        const std::vector<Row> rows = fev6_mode ? std::vector<Row>(kFev6Rows.begin(), kFev6Rows.end())
                                                : std::vector<Row>(kNormalRows.begin(), kNormalRows.end());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            const std::int32_t number = static_cast<std::int32_t>(i + 1);
            const std::int32_t y = row_y(number);
            // 15. Row labels (row 1 of Normal mode has its label already).
            if (fev6_mode || number >= 2) canvas.text_out(l + row.label_dx, y, t.*row.label);
            // 16. Each test's value from its own best trials.
            for (std::int32_t k = 1; k <= tests; ++k) {
                const core::curve* trial = parameter_trial(s, row.parameter, k, k);
                if (!trial) continue;
                const double value = parameter_value(*trial, row.parameter);
                std::string text = pad_number(value, row.format);
                if (fev6_mode && row.lower && below_lower_limit(value, norm.*row.lower)) text += " *";
                canvas.text_out(l + 1500 + 1000 * k, y, text);
            }
            // 17. Adjustment percentages as stored: rows 1-14, in FEV6 mode FEV1 and FEV6.
            if (row.adjust) canvas.text_out(l + 17000, y, pad_fixed2(settings.*row.adjust));
            // 18. Predicted values above 0.
            if (row.predicted && norm.*row.predicted > 0) {
                canvas.text_out(l + 1500, y, pad_fixed2(norm.*row.predicted));
            }
        }
    }

    // 19. The best tests' volume traces, the footer, their cumulative expired volume.
    const testing::BestTests best = testing::best_tests_in_force(s);
    const Colour pre_colour = test_colour(false, mono);
    const Colour post_colour = test_colour(true, mono);
    if (best.pre >= 1)
        draw_volume_trace(canvas, input, page, best.pre, best_exp_curve(s, best.pre), pre_colour);
    if (best.post >= 1)
        draw_volume_trace(canvas, input, page, best.post, best_exp_curve(s, best.post), post_colour);
    draw_footer();
    if (best.pre >= 1) draw_cumulative_volume(canvas, input, page, best.pre, pre_colour);
    if (best.post >= 1) draw_cumulative_volume(canvas, input, page, best.post, post_colour);
}

}  // namespace spiro::report
