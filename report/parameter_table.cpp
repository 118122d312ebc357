/*
 * Draws the report's parameter table: headings, one labelled row per parameter with its cells,
 * optionally the three best pre and post tests, and for a patient the normal-range bars.
 * draw_parameter_table builds one Table with make_table. That fixes the row set (the 15 normal
 * rows or the 3 FEV6-mode rows), the patient flag and the best tests in force, and each drawer
 * then reads the same Table and writes to the canvas. Each ParameterRow uses member pointers to
 * pick its label text, its predicted and limit fields in the norm block and its adjustment
 * setting. Its flags say which cells the row has. draw_table_grid draws the lines separately.
 */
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

using namespace table_layout;
using predicted::NormResults;
using P = ReportParameter;

using Format = PadFormat;

// One row of the table and which of its cells exist.
struct ParameterRow {
    // Read through texts().*label, so the row prints the current UI text for that field.
    const std::string core::UiTexts::*label;
    // The x offset of the label from L; FEV1/FEV6 starts at 50, every other row at 100.
    std::int32_t label_dx;
    P parameter;
    double NormResults::*predicted;  // null: the row has no predicted value
    double NormResults::*lower;      // null: no lower limit cell
    double NormResults::*upper;      // null: no upper limit cell
    // The setting printed in the Adj column, divided by 100, so a setting of 250 prints as 2.5
    // before padding.
    std::int32_t core::sett::*adjust;
    bool predicted_cell;
    bool percent_cells;
    bool change_cells;  // Change and Abs
    // Every row with bar set also has a non-null predicted, because draw_bars dereferences
    // predicted without checking it.
    bool bar;
    // The format of the measured pre and post values and of the three-best columns.
    Format format;
};

using T = core::UiTexts;
using S = core::sett;
using N = NormResults;

// The array order is the row order on the page: row i is printed at row_y(i). FIF50 has a bar but
// no predicted or percentage cells, FEV3 has no percentage cells, and FEF75-85 has only its values
// and Change/Abs.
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

// A missing test or trial reads as 0, so a true 0 and an absent trial look the same to callers.
double value_of(const core::ses& session, P parameter, std::int32_t exp_test, std::int32_t ins_test) {
    const core::curve* trial = parameter_trial(session, parameter, exp_test, ins_test);
    return trial ? parameter_value(*trial, parameter) : 0;
}

std::string test_numbers(const core::UiTexts& t, const std::string& phase, std::int32_t test,
                         std::int32_t ins_test) {
    // With test 3 and ins_test 4 this gives txt_best, a space, the phase, then " 3.4". A missing
    // test prints as 0.
    return t.txt_best + " " + phase + " " + std::to_string(test) + "." + std::to_string(ins_test);
}

// What every part of the table reads.
struct Table {
    Canvas& canvas;
    const ReportInput& input;
    const Rect& page;
    std::int32_t l = 0;
    bool patient = false;
    bool fev6_mode = false;
    bool three_best = false;
    testing::BestTests tests;
    std::span<const ParameterRow> rows;

    const core::ses& session() const { return *input.session; }
    const core::UiTexts& texts() const { return *input.texts; }
    const predicted::NormBlock& norm() const { return *input.norm; }
    // Rows are counted from 1, so row 0 sits one pitch below kTableFirstRowY. With 22200 and a
    // pitch of 320, row 0 is at 22520 and row 2 at 23160.
    std::int32_t row_y(std::size_t i) const {
        return table_row_y(static_cast<std::int32_t>(i + 1), input.report.report_row_height);
    }
    // Every table text is 9 points, which is entry 7 of the report's font size table.
    void font(bool bold) const { canvas.font = report_font(input.report, 9, bold, kBlack); }
};

Table make_table(Canvas& canvas, const ReportInput& input, const Rect& page) {
    const core::sett& settings = *input.settings;
    // FEV6 mode is chosen only when spiro_mode equals kSpiroModePcp, and it swaps in the three-row
    // table and the starred cells.
    const bool fev6_mode = settings.spiro_mode == testing::kSpiroModePcp;
    return Table{
        canvas,
        input,
        page,
        left_edge(page),
        is_patient_report(input.report.report_patient_session, input.session->last_name),
        fev6_mode,
        settings.show_three_best == 1,
        testing::best_tests_in_force(*input.session),
        fev6_mode ? std::span<const ParameterRow>(kFev6Rows) : std::span<const ParameterRow>(kNormalRows)};
}

// A row's measured values of the best pre and post tests in force; 0 where that test is missing.
struct PrePost {
    std::int32_t pre_test = 0;
    std::int32_t post_test = 0;
    double pre = 0;
    double post = 0;
};

// Inspiratory rows check the inspiratory test numbers to decide whether a value exists. value_of
// receives both numbers and parameter_trial picks the right one.
PrePost pre_post_values(const Table& table, const ParameterRow& row) {
    const testing::BestTests& tests = table.tests;
    const bool inspiratory = is_inspiratory(row.parameter);
    PrePost values;
    values.pre_test = inspiratory ? tests.pre_ins : tests.pre;
    values.post_test = inspiratory ? tests.post_ins : tests.post;
    if (values.pre_test >= 1) values.pre = value_of(table.session(), row.parameter, tests.pre, tests.pre_ins);
    if (values.post_test >= 1)
        values.post = value_of(table.session(), row.parameter, tests.post, tests.post_ins);
    return values;
}

void draw_headings(const Table& table) {
    Canvas& canvas = table.canvas;
    const core::UiTexts& t = table.texts();
    const std::int32_t l = table.l;
    table.font(true);
    if (table.patient) canvas.text_out(l + kPredHeadingDx, kHeadingY, t.txt_pred);
    canvas.text_out(l + kPreDx + kHeadingIndent, kHeadingY,
                    test_numbers(t, t.txt_pre, table.tests.pre, table.tests.pre_ins));
    canvas.text_out(l + kPostDx + kHeadingIndent, kHeadingY,
                    test_numbers(t, t.txt_post, table.tests.post, table.tests.post_ins));
    canvas.text_out(l + kChangeHeadingDx, kHeadingY, t.txt_change);
    if (table.three_best) {
        canvas.text_out(l + kBestPreHeadingDx, kHeadingY, "Best PRE Tests");
        canvas.text_out(l + kBestPostHeadingDx, kHeadingY, "Best POST Tests");
    } else if (table.patient) {
        canvas.text_out(l + kNormalRangeHeadingDx, kHeadingY,
                        t.txt_normal_range + " (" + t.txt_100_pct_pred + ")");
    }
    if (table.patient) canvas.text_out(l + kLimitsHeadingDx, kHeadingY, t.txt_limits);
    canvas.text_out(l + kReferenceDx, kSubHeadingY, table.session().reference);
    canvas.text_out(l + kPreDx + kHeadingIndent, kSubHeadingY, t.txt_value);
    canvas.text_out(l + kPostDx + kHeadingIndent, kSubHeadingY, t.txt_value);
    if (table.patient) {
        canvas.text_out(l + kPrePercentSignDx, kSubHeadingY, "%");
        canvas.text_out(l + kPostPercentSignDx, kSubHeadingY, "%");
    }
    canvas.text_out(l + kChangePercentDx, kSubHeadingY, "%");
    canvas.text_out(l + kAbsHeadingDx, kSubHeadingY, t.txt_abs);
    if (table.patient) {
        canvas.text_out(l + kLowerHeadingDx, kSubHeadingY, t.txt_lo);
        canvas.text_out(l + kUpperHeadingDx, kSubHeadingY, t.txt_hi);
        canvas.text_out(l + kAdjustHeadingDx, kSubHeadingY, "Adj");
    }
}

void draw_row_labels(const Table& table) {
    table.font(true);
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        table.canvas.text_out(table.l + table.rows[i].label_dx, table.row_y(i),
                              table.texts().*table.rows[i].label);
    }
}

// One row's cells: predicted value, pre and post values with their percentages of predicted, Change and
// Abs, and for a patient the limits of normal and the adjustment.
void draw_row_cells(const Table& table, const ParameterRow& row, std::int32_t y,
                    const predicted::NormBlock& limits) {
    Canvas& canvas = table.canvas;
    const std::int32_t l = table.l;
    const predicted::NormBlock& norm = table.norm();
    const PrePost values = pre_post_values(table, row);
    const double predicted_value = row.predicted ? norm.*row.predicted : 0;
    const double lower = row.lower ? norm.*row.lower : 0;
    // Percentages are computed only when this is true, so they never divide by a zero or negative
    // predicted value.
    const bool has_predicted = table.patient && predicted_value > 0;
    const bool has_pre = values.pre_test >= 1;
    const bool has_post = values.post_test >= 1;
    // In FEV6 mode a value below the row's lower limit, taken from the unfilled norm block, gets "
    // *". The Change cell is starred on the pre value.
    const auto starred = [&](const std::string& text, double value) {
        return table.fev6_mode && row.lower && below_lower_limit(value, lower) ? text + " *" : text;
    };
    // In FEV6 mode percentages are whole numbers, and Abs below uses one decimal.
    const Format percent_format = table.fev6_mode ? Format::whole : Format::fixed2;

    if (row.predicted_cell && has_predicted) canvas.text_out(l + kPredDx, y, pad_fixed2(predicted_value));
    if (has_pre) canvas.text_out(l + kPreDx, y, starred(pad_number(values.pre, row.format), values.pre));
    if (has_post) canvas.text_out(l + kPostDx, y, starred(pad_number(values.post, row.format), values.post));
    if (row.percent_cells && has_predicted) {
        if (has_pre) {
            canvas.text_out(l + kPrePercentDx, y,
                            pad_number(values.pre / predicted_value * 100, percent_format));
        }
        if (has_post) {
            canvas.text_out(l + kPostPercentDx, y,
                            pad_number(values.post / predicted_value * 100, percent_format));
        }
    }
    // Change and Abs need both a pre and a post test; Abs is post minus pre.
    if (row.change_cells && has_pre && has_post) {
        canvas.text_out(
            l + kChangeDx, y,
            starred(pad_number(percent_change(values.pre, values.post), percent_format), values.pre));
        canvas.text_out(
            l + kAbsDx, y,
            pad_number(values.post - values.pre, table.fev6_mode ? Format::fixed1 : Format::fixed2));
    }
    if (table.patient) {
        // A limit of 0 or below leaves its cell blank.
        if (row.lower && limits.*row.lower > 0)
            canvas.text_out(l + kLowerDx, y, pad_fixed2(limits.*row.lower));
        if (row.upper && limits.*row.upper > 0)
            canvas.text_out(l + kUpperDx, y, pad_fixed2(limits.*row.upper));
        canvas.text_out(l + kAdjustDx, y, pad_fixed2(table.input.settings->*row.adjust / 100.0));
    }
}

void draw_cells(const Table& table) {
    // The limits print with the upper limits a set leaves at 0 filled in; the bars take the block as it is.
    predicted::NormBlock limits = table.norm();
    predicted::fill_upper_limits(limits);
    table.font(false);
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        draw_row_cells(table, table.rows[i], table.row_y(i), limits);
}

// The three best pre and post tests, each in a column of its own.
void draw_three_best(const Table& table) {
    const core::ses& s = table.session();
    const std::array<std::int32_t, 6> ranked = {s.rank1_pre_test,  s.rank2_pre_test,  s.rank3_pre_test,
                                                s.rank1_post_test, s.rank2_post_test, s.rank3_post_test};
    // k runs from 1, so the columns sit at k pitches right of the base: ranks 1 to 3 pre, then 4
    // to 6 post. A rank with no test leaves its column empty.
    for (std::int32_t k = 1; k <= 6; ++k) {
        const std::int32_t test = ranked[static_cast<std::size_t>(k - 1)];
        if (test < 1) continue;
        table.font(true);
        table.canvas.text_out(table.l + kRankedNumberDx + kRankedColumnPitch * k, kSubHeadingY,
                              "#" + std::to_string(test));
        table.font(false);
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            // The same test number is passed for both phases, so inspiratory rows read that test's
            // best inspiratory trial.
            const double value = value_of(s, table.rows[i].parameter, test, test);
            table.canvas.text_out(table.l + kRankedValueDx + kRankedColumnPitch * k, table.row_y(i),
                                  pad_number(value, table.rows[i].format));
        }
    }
}

// Normal-range bars: the wide ones beside the values, the compact ones right of the three best tests.
void draw_bars(const Table& table) {
    const predicted::NormBlock& norm = table.norm();
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const ParameterRow& row = table.rows[i];
        if (!row.bar) continue;
        const double predicted_value = norm.*row.predicted;
        // Written as a negation so that a NaN predicted value is skipped as well.
        if (!(predicted_value > 0)) continue;
        const PrePost values = pre_post_values(table, row);
        NormalBarRow bar;
        bar.lower = row.lower ? norm.*row.lower : 0;
        bar.upper = row.upper ? norm.*row.upper : 0;
        bar.predicted = predicted_value;
        // 1-based, to match the k that row_y uses for the same row.
        bar.row = static_cast<std::int32_t>(i + 1);
        bar.pre = values.pre;
        bar.post = values.post;
        // When the three best tests fill the space beside the values, the compact bar is drawn
        // instead of the wide one.
        if (table.three_best) {
            draw_normal_bar_narrow(table.canvas, table.input, table.page, bar);
        } else {
            draw_normal_bar(table.canvas, table.input, table.page, bar);
        }
    }
}

}  // namespace

// Both numbers are rounded to millionths before comparing, so 1.2345674 against 1.2345671 becomes
// 1234567 against 1234567 and is not below. A NaN value compares false and counts as below.
bool below_lower_limit(double value, double lower) {
    constexpr double kMillionths = 1e6;
    return !(std::round(value * kMillionths) >= std::round(lower * kMillionths));
}

void draw_table_grid(Canvas& canvas, const Rect& page) {
    const std::int32_t l = left_edge(page);
    const std::int32_t r = right_edge(page);
    canvas.pen = Pen{kBlack, kGridPenWidth, PenStyle::solid};
    for (const std::int32_t y : {kTableFirstRowY, kFirstRowLineY, kGridBottom}) {
        canvas.move_to(l, y);
        // Each horizontal line stops one pen width short of R.
        canvas.line_to(r - canvas.pen.width, y);
    }
    canvas.move_to(l + kLabelLineDx, kFirstRowLineY);
    canvas.line_to(l + kLabelLineDx, kGridBottom);
    // The column lines start at the table box top, above the first-row line where the label line
    // starts, so they also divide the headings.
    for (const std::int32_t dx : kColumnLineDx) {
        canvas.move_to(l + dx, kTableBoxTop);
        canvas.line_to(l + dx, kGridBottom);
    }
}

void draw_parameter_table(Canvas& canvas, const ReportInput& input, const Rect& page) {
    const Table table = make_table(canvas, input, page);
    draw_headings(table);
    draw_row_labels(table);
    draw_cells(table);
    // The three best columns are drawn only when the setting is on, and the bars, drawn last, only
    // for a patient report.
    if (table.three_best) draw_three_best(table);
    if (table.patient) draw_bars(table);
    // Explains the stars that draw_row_cells adds in FEV6 mode.
    if (table.fev6_mode) {
        table.font(true);
        canvas.text_out(table.l + kNoteDx, kNoteY, "(* is <LLN)");
    }
}

}  // namespace spiro::report
