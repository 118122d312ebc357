#include "report/parameter_table.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "predicted/norm_block.h"
#include "report/colours.h"
#include "report/normal_range_bars.h"
#include "report/number_format.h"
#include "report/page_model.h"
#include "testing/best_tests.h"
#include "testing/spiro_mode.h"

namespace spiro::report {

namespace {

using predicted::NormResults;
using P = ReportParameter;

constexpr std::int32_t kGridPen = 15;
constexpr std::int32_t kHeaderY = 21880;
constexpr std::int32_t kSubHeaderY = 22200;
constexpr std::int32_t kNoteDx = 17000;
constexpr std::int32_t kNoteY = 27000;

// x of each column's values, from L.
constexpr std::int32_t kPredDx = 1500;
constexpr std::int32_t kPreDx = 2500;
constexpr std::int32_t kPrePercentDx = 3500;
constexpr std::int32_t kPostDx = 4500;
constexpr std::int32_t kPostPercentDx = 5500;
constexpr std::int32_t kChangeDx = 6500;
constexpr std::int32_t kAbsDx = 7500;
constexpr std::int32_t kLowerDx = 14500;
constexpr std::int32_t kUpperDx = 17300;
constexpr std::int32_t kAdjustDx = 18150;

using Format = PadFormat;

// One row of the table and which of its cells exist.
struct ParameterRow {
    const std::string core::UiTexts::*label;
    std::int32_t label_dx;
    P parameter;
    double NormResults::*predicted;  // null: the row has no predicted value
    double NormResults::*lower;      // null: no lower limit cell
    double NormResults::*upper;      // null: no upper limit cell
    std::int32_t core::sett::*adjust;
    bool predicted_cell;
    bool percent_cells;
    bool change_cells;  // Change and Abs
    bool bar;
    Format format;
};

using T = core::UiTexts;
using S = core::sett;
using N = NormResults;

const std::array<ParameterRow, 15> kNormalRows = {{
    {&T::txt_fvc, 100, P::fvc, &N::fvc_pred, &N::fvc_lln, &N::fvc_uln, &S::adjust_fvc, true, true, true, true,
     Format::fixed2},
    {&T::txt_fivc, 100, P::fivc, &N::fivc_pred, &N::fivc_lln, &N::fivc_uln, &S::adjust_fivc, true, true, true,
     true, Format::fixed2},
    {&T::txt_fev1, 100, P::fev1, &N::fev1_pred, &N::fev1_lln, &N::fev1_uln, &S::adjust_fev1, true, true, true,
     true, Format::fixed2},
    {&T::txt_fev1_pct, 100, P::fev1_fvc, &N::fev1pct_pred, &N::fev1pct_lln, &N::fev1pct_uln,
     &S::adjust_fev1pct, true, true, true, true, Format::fixed2},
    {&T::txt_fev3, 100, P::fev3, &N::fev3_pred, &N::fev3_lln, &N::fev3_uln, &S::adjust_fev3, true, false,
     true, true, Format::fixed2},
    {&T::txt_fev6, 100, P::fev6, &N::fev6_pred, &N::fev6_lln, &N::fev6_uln, &S::adjust_fev6, true, true, true,
     true, Format::fixed2},
    {&T::txt_fef25, 100, P::fef25, &N::fef25_pred, &N::fef25_lln, &N::fef25_uln, &S::adjust_fef25, true, true,
     true, true, Format::fixed2},
    {&T::txt_fef50, 100, P::fef50, &N::fef50_pred, &N::fef50_lln, &N::fef50_uln, &S::adjust_fef50, true, true,
     true, true, Format::fixed2},
    {&T::txt_fef75, 100, P::fef75, &N::fef75_pred, &N::fef75_lln, &N::fef75_uln, &S::adjust_fef75, true, true,
     true, true, Format::fixed2},
    {&T::txt_fef25_75, 100, P::fef2575, &N::fef2575_pred, &N::fef2575_lln, &N::fef2575_uln,
     &S::adjust_fef2575, true, true, true, true, Format::fixed2},
    {&T::txt_fef75_85, 100, P::fef7585, nullptr, nullptr, nullptr, &S::adjust_fef7585, false, false, true,
     false, Format::fixed2},
    {&T::txt_fif50, 100, P::fif50, &N::fif50_pred, &N::fif50_lln, &N::fif50_uln, &S::adjust_fif50, false,
     false, true, true, Format::fixed2},
    {&T::txt_pefr, 100, P::pef, &N::pef_pred, &N::pef_lln, &N::pef_uln, &S::adjust_pefr, true, true, true,
     true, Format::fixed2},
    {&T::txt_pifr, 100, P::pif, &N::pif_pred, &N::pif_lln, &N::pif_uln, &S::adjust_pifr, true, true, true,
     true, Format::fixed2},
    {&T::txt_fev1_fev6, 50, P::fev1_fev6, &N::fev1fev6_pred, &N::fev1fev6_lln, nullptr, &S::adjust_fev1_fev6,
     true, true, true, false, Format::fixed2},
}};

// FEV6 mode: FEV1 and FEV6 with one decimal, FEV1/FEV6 as a whole number; only the first two rows have
// percentages, Change, Abs, bars and an upper limit.
const std::array<ParameterRow, 3> kFev6Rows = {{
    {&T::txt_fev1, 100, P::fev1, &N::fev1_pred, &N::fev1_lln, &N::fev1_uln, &S::adjust_fev1, true, true, true,
     true, Format::fixed1},
    {&T::txt_fev6, 100, P::fev6, &N::fev6_pred, &N::fev6_lln, &N::fev6_uln, &S::adjust_fev6, true, true, true,
     true, Format::fixed1},
    {&T::txt_fev1_fev6, 50, P::fev1_fev6, &N::fev1fev6_pred, &N::fev1fev6_lln, nullptr, &S::adjust_fev1_fev6,
     true, false, false, false, Format::whole},
}};

bool below_limit(double value, double lower) {
    return below_lower_limit(value, lower);
}

double value_of(const core::ses& session, P parameter, std::int32_t exp_test, std::int32_t ins_test) {
    const core::curve* trial = parameter_trial(session, parameter, exp_test, ins_test);
    return trial ? parameter_value(*trial, parameter) : 0;
}

std::string test_numbers(const core::UiTexts& t, const std::string& phase, std::int32_t test,
                         std::int32_t ins_test) {
    return t.txt_best + " " + phase + " " + std::to_string(test) + "." + std::to_string(ins_test);
}

}  // namespace

bool below_lower_limit(double value, double lower) {
    constexpr double kMillionths = 1e6;
    return !(std::round(value * kMillionths) >= std::round(lower * kMillionths));
}

void draw_table_grid(Canvas& canvas, const Rect& page) {
    const std::int32_t l = left_edge(page);
    const std::int32_t r = right_edge(page);
    canvas.pen = Pen{kBlack, kGridPen, PenStyle::solid};
    for (const std::int32_t y : {22200, 22520, 27320}) {
        canvas.move_to(l, y);
        canvas.line_to(r - canvas.pen.width, y);
    }
    canvas.move_to(l + 1460, 22520);
    canvas.line_to(l + 1460, 27320);
    for (const std::int32_t dx : {2500, 4500, 6500, 8500, 14500, 18300}) {
        canvas.move_to(l + dx, kTableBoxTop);
        canvas.line_to(l + dx, 27320);
    }
}

void draw_parameter_table(Canvas& canvas, const ReportInput& input, const Rect& page) {
    const core::ses& s = *input.session;
    const core::sett& settings = *input.settings;
    const core::UiTexts& t = *input.texts;
    const ReportState& state = input.report;
    const bool patient = is_patient_report(state.report_patient_session, s.last_name);
    const bool fev6_mode = settings.spiro_mode == testing::kSpiroModePcp;
    const bool three_best = settings.show_three_best == 1;
    const testing::BestTests tests = testing::best_tests_in_force(s);
    const std::int32_t l = left_edge(page);
    const auto row_y = [&](std::int32_t k) { return table_row_y(k, state.report_row_height); };
    const std::span<const ParameterRow> rows =
        fev6_mode ? std::span<const ParameterRow>(kFev6Rows) : std::span<const ParameterRow>(kNormalRows);
    // The limits print with the upper limits a set leaves at 0 filled in; the bars take the block as it is.
    predicted::NormBlock limits = *input.norm;
    predicted::fill_upper_limits(limits);
    const predicted::NormBlock& norm = *input.norm;

    // Headings.
    canvas.font = report_font(state, 9, true, kBlack);
    if (patient) canvas.text_out(l + 200, kHeaderY, t.txt_pred);
    canvas.text_out(l + 2600, kHeaderY, test_numbers(t, t.txt_pre, tests.pre, tests.pre_ins));
    canvas.text_out(l + 4600, kHeaderY, test_numbers(t, t.txt_post, tests.post, tests.post_ins));
    canvas.text_out(l + 7000, kHeaderY, t.txt_change);
    if (three_best) {
        canvas.text_out(l + 9000, kHeaderY, "Best PRE Tests");
        canvas.text_out(l + 12000, kHeaderY, "Best POST Tests");
    } else if (patient) {
        canvas.text_out(l + 10000, kHeaderY, t.txt_normal_range + " (" + t.txt_100_pct_pred + ")");
    }
    if (patient) canvas.text_out(l + 15000, kHeaderY, t.txt_limits);
    canvas.text_out(l + 100, kSubHeaderY, s.reference);
    canvas.text_out(l + 2600, kSubHeaderY, t.txt_value);
    canvas.text_out(l + 4600, kSubHeaderY, t.txt_value);
    if (patient) {
        canvas.text_out(l + 4100, kSubHeaderY, "%");
        canvas.text_out(l + 6100, kSubHeaderY, "%");
    }
    canvas.text_out(l + 7100, kSubHeaderY, "%");
    canvas.text_out(l + 7700, kSubHeaderY, t.txt_abs);
    if (patient) {
        canvas.text_out(l + 14900, kSubHeaderY, t.txt_lo);
        canvas.text_out(l + 17500, kSubHeaderY, t.txt_hi);
        canvas.text_out(l + 18400, kSubHeaderY, "Adj");
    }

    // Row labels.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        canvas.text_out(l + rows[i].label_dx, row_y(static_cast<std::int32_t>(i + 1)), t.*rows[i].label);
    }

    // Cells.
    canvas.font = report_font(state, 9, false, kBlack);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ParameterRow& row = rows[i];
        const std::int32_t y = row_y(static_cast<std::int32_t>(i + 1));
        const bool inspiratory = is_inspiratory(row.parameter);
        const std::int32_t pre_test = inspiratory ? tests.pre_ins : tests.pre;
        const std::int32_t post_test = inspiratory ? tests.post_ins : tests.post;
        const double pre = pre_test >= 1 ? value_of(s, row.parameter, tests.pre, tests.pre_ins) : 0;
        const double post = post_test >= 1 ? value_of(s, row.parameter, tests.post, tests.post_ins) : 0;
        const double predicted_value = row.predicted ? norm.*row.predicted : 0;
        const double lower = row.lower ? norm.*row.lower : 0;
        const bool has_predicted = patient && predicted_value > 0;
        const auto starred = [&](const std::string& text, double value) {
            return fev6_mode && row.lower && below_limit(value, lower) ? text + " *" : text;
        };

        if (row.predicted_cell && has_predicted) canvas.text_out(l + kPredDx, y, pad_fixed2(predicted_value));
        if (pre_test >= 1) canvas.text_out(l + kPreDx, y, starred(pad_number(pre, row.format), pre));
        if (post_test >= 1) canvas.text_out(l + kPostDx, y, starred(pad_number(post, row.format), post));
        const Format percent_format = fev6_mode ? Format::whole : Format::fixed2;
        if (row.percent_cells && has_predicted) {
            if (pre_test >= 1) {
                canvas.text_out(l + kPrePercentDx, y,
                                pad_number(pre / predicted_value * 100, percent_format));
            }
            if (post_test >= 1) {
                canvas.text_out(l + kPostPercentDx, y,
                                pad_number(post / predicted_value * 100, percent_format));
            }
        }
        if (row.change_cells && pre_test >= 1 && post_test >= 1) {
            canvas.text_out(l + kChangeDx, y,
                            starred(pad_number(percent_change(pre, post), percent_format), pre));
            canvas.text_out(l + kAbsDx, y,
                            pad_number(post - pre, fev6_mode ? Format::fixed1 : Format::fixed2));
        }
        if (patient) {
            if (row.lower && limits.*row.lower > 0)
                canvas.text_out(l + kLowerDx, y, pad_fixed2(limits.*row.lower));
            if (row.upper && limits.*row.upper > 0)
                canvas.text_out(l + kUpperDx, y, pad_fixed2(limits.*row.upper));
            canvas.text_out(l + kAdjustDx, y, pad_fixed2(settings.*row.adjust / 100.0));
        }
    }

    // The three best pre and post tests, each in a column of its own.
    if (three_best) {
        const std::array<std::int32_t, 6> ranked = {s.rank1_pre_test,  s.rank2_pre_test,  s.rank3_pre_test,
                                                    s.rank1_post_test, s.rank2_post_test, s.rank3_post_test};
        for (std::int32_t k = 1; k <= 6; ++k) {
            const std::int32_t test = ranked[static_cast<std::size_t>(k - 1)];
            if (test < 1) continue;
            canvas.font = report_font(state, 9, true, kBlack);
            canvas.text_out(l + 8000 + 1000 * k, kSubHeaderY, "#" + std::to_string(test));
            canvas.font = report_font(state, 9, false, kBlack);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const double value = value_of(s, rows[i].parameter, test, test);
                canvas.text_out(l + 7500 + 1000 * k, row_y(static_cast<std::int32_t>(i + 1)),
                                pad_number(value, rows[i].format));
            }
        }
    }

    // Normal-range bars: the wide ones beside the values, the compact ones right of the three best tests.
    if (patient) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ParameterRow& row = rows[i];
            if (!row.bar) continue;
            const double predicted_value = norm.*row.predicted;
            if (!(predicted_value > 0)) continue;
            const bool inspiratory = is_inspiratory(row.parameter);
            const std::int32_t pre_test = inspiratory ? tests.pre_ins : tests.pre;
            const std::int32_t post_test = inspiratory ? tests.post_ins : tests.post;
            NormalBarRow bar;
            bar.lower = row.lower ? norm.*row.lower : 0;
            bar.upper = row.upper ? norm.*row.upper : 0;
            bar.predicted = predicted_value;
            bar.row = static_cast<std::int32_t>(i + 1);
            bar.pre = pre_test >= 1 ? value_of(s, row.parameter, tests.pre, tests.pre_ins) : 0;
            bar.post = post_test >= 1 ? value_of(s, row.parameter, tests.post, tests.post_ins) : 0;
            if (three_best) {
                draw_normal_bar_narrow(canvas, input, page, bar);
            } else {
                draw_normal_bar(canvas, input, page, bar);
            }
        }
    }

    if (fev6_mode) {
        canvas.font = report_font(state, 9, true, kBlack);
        canvas.text_out(l + kNoteDx, kNoteY, "(* is <LLN)");
    }
}

}  // namespace spiro::report
