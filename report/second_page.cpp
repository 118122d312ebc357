/*
 * Draws the second-page layout onto a canvas. make_page gathers the input into one SecondPage
 * view: the page edges, the test type, whether the report uses the FVC table, whether FEV6 mode is
 * on and the clamped test count. Each draw_ function reads that view to paint one section.
 * draw_second_page calls them in a fixed order: grid, table lines, scales, titles and labels, then
 * the single SVC or MVV row with its text boxes or the FVC rows, then the traces with the footer
 * between them. Pen and font are shared canvas state, so most sections set them before drawing.
 */
#include "report/second_page.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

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

using namespace second_layout;

using Format = PadFormat;

// One row of the FVC table: label, parameter, predicted value (null: no predicted cell), lower limit (for
// the FEV6-mode star) and the adjustment percentage printed beside it (null: none).
struct Row {
    // Read as texts().*label, so the row's label follows the loaded UI language.
    const std::string T::*label;
    // Offset of the label from the left edge: 100 for most rows, 50 for the wider FEV1/FEV6 label.
    std::int32_t label_dx;
    P parameter;
    double N::*predicted;
    // Consulted only in FEV6 mode, for the star; FIF50 has a lower limit but no predicted cell.
    double N::*lower;
    // Null on the FEV1/FEV6 rows, which leaves their adjustment cell empty.
    std::int32_t S::*adjust;
    Format format;
};

// Entry i is table row i + 1; row 1's label (FVC) is drawn by draw_first_label_and_signature, not
// by draw_fvc_row.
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

// FEV6 mode prints volumes with one decimal and the FEV1/FEV6 ratio as a whole number, instead of
// Normal mode's two decimals.
const std::array<Row, 3> kFev6Rows = {{
    {&T::txt_fev1, 100, P::fev1, &N::fev1_pred, &N::fev1_lln, &S::adjust_fev1, Format::fixed1},
    {&T::txt_fev6, 100, P::fev6, &N::fev6_pred, &N::fev6_lln, &S::adjust_fev6, Format::fixed1},
    {&T::txt_fev1_fev6, 50, P::fev1_fev6, &N::fev1fev6_pred, &N::fev1fev6_lln, nullptr, Format::whole},
}};

// What every section of the page reads.
struct SecondPage {
    Canvas& canvas;
    const ReportInput& input;
    const Rect& page;
    // Left and right edges of the frame, taken from the page by left_edge and right_edge; every x
    // on the page is an offset from l.
    std::int32_t l = 0;
    std::int32_t r = 0;
    core::TestType test_type = core::TestType::fvc;
    bool fvc = false;
    // True only when the report is FVC and the spiro mode is kSpiroModePcp.
    bool fev6_mode = false;
    std::int32_t tests = 0;  // stored tests, 0..10

    const core::ses& session() const { return *input.session; }
    const core::sett& settings() const { return *input.settings; }
    const core::UiTexts& texts() const { return *input.texts; }
    // SVC and MVV reports share the one-row frame; every other test type uses the FVC frame.
    const TableFrame& table() const { return fvc ? kFvcTable : kSingleRowTable; }
    void black_pen() const { canvas.pen = Pen{kBlack, kGridPenWidth, PenStyle::solid}; }
    void bold() const { canvas.font = report_font(input.report, 9, true, kBlack); }
    // A line across the page at y, from L to the frame's inner edge.
    void line_across(std::int32_t y) const { canvas.line(l, y, r - canvas.pen.width, y); }
};

SecondPage make_page(Canvas& canvas, const ReportInput& input, const Rect& page) {
    const core::TestType type = input.test_type;
    // Any type other than SVC or MVV gets the FVC layout.
    const bool fvc = type != core::TestType::svc && type != core::TestType::mvv;
    // Fields are filled in declaration order. The test count is clamped: a negative count gives 0
    // and one above core::kMaxTests gives kMaxTests, so the per-test loops never index past the
    // stored tests.
    return SecondPage{canvas,
                      input,
                      page,
                      left_edge(page),
                      right_edge(page),
                      type,
                      fvc,
                      fvc && input.settings->spiro_mode == testing::kSpiroModePcp,
                      std::clamp(input.session->test_count, 0, core::kMaxTests)};
}

// The time grid of both graphs and the axis between them.
void draw_time_grid(const SecondPage& p) {
    Canvas& canvas = p.canvas;
    canvas.pen = Pen{grid_colour(p.settings()), kGridPenWidth, PenStyle::solid};
    // Horizontal grid lines, kGridPitchY apart, running from the top line (k = kGridLines) down to
    // the one just above the lower axis.
    for (std::int32_t k = kGridLines; k >= 1; --k) p.line_across(kLowerAxisY - kGridPitchY * k);
    for (std::int32_t i = 1; i <= kGridLines; ++i)
        canvas.line(p.l + kGridPitchX * i, kGridTop, p.l + kGridPitchX * i, kLowerAxisY);
    // Only the colour changes and the grid's pen width is kept. The upper axis is drawn after the
    // grid, so it lies black on top of it.
    canvas.pen.colour = kBlack;
    p.line_across(kUpperAxisY);
}

void draw_table_lines(const SecondPage& p) {
    const TableFrame& table = p.table();
    p.black_pen();
    // The label line starts at label_line_top and the test column lines at column_top; both run
    // down to the frame's bottom.
    p.canvas.line(p.l + kLabelLineDx, table.label_line_top, p.l + kLabelLineDx, table.bottom);
    // One vertical line every kTestPitch, both kFirstColumnLineDx and kLastColumnLineDx included.
    for (std::int32_t dx = kFirstColumnLineDx; dx <= kLastColumnLineDx; dx += kTestPitch)
        p.canvas.line(p.l + dx, table.column_top, p.l + dx, table.bottom);
    for (const std::int32_t y : table.lines_across) p.line_across(y);
}

// The volume figures of both graphs and the marks on both sides.
void draw_volume_scales(const SecondPage& p) {
    Canvas& canvas = p.canvas;
    p.bold();
    for (std::int32_t i = 0; i <= kVolumeFigures; ++i) {
        // The upper graph is labelled in whole litres 0..kVolumeFigures. The lower one uses the
        // same heights but multiplies the figure by kCumulativeFigureStep; for i = 2, "2" stands
        // above the upper axis and 2 * kCumulativeFigureStep above the lower.
        canvas.text_out(p.l + kFigureDx, kUpperAxisY - kFigureRaise - kVolumePitch * i, std::to_string(i));
        canvas.text_out(p.l + kFigureDx, kLowerAxisY - kFigureRaise - kVolumePitch * i,
                        std::to_string(kCumulativeFigureStep * i));
    }
    p.black_pen();
    for (std::int32_t i = 1; i <= kGridLines; ++i) {
        const std::int32_t y = kLowerAxisY - kGridPitchY * i;
        canvas.line(p.l, y, p.l + kMarkLength, y);
        // The right-hand mark runs inward from one pen width inside the frame, mirroring the left
        // mark of kMarkLength.
        canvas.line(p.r - canvas.pen.width, y, p.r - kMarkLength, y);
    }
}

// Time marks on both axes and their figures: an MVV trace runs 60 s in both graphs; FVC and SVC traces
// 12 s on top.
void draw_time_scales(const SecondPage& p) {
    Canvas& canvas = p.canvas;
    p.black_pen();
    // Tick marks every kTimeMarkStep seconds from 0 to kSeconds, rising kMarkLength from each
    // axis.
    for (std::int32_t i = 0; i <= kSeconds; i += kTimeMarkStep) {
        canvas.line(p.l + kSecondWidth * i, kUpperAxisY, p.l + kSecondWidth * i, kUpperAxisY - kMarkLength);
        canvas.line(p.l + kSecondWidth * i, kLowerAxisY, p.l + kSecondWidth * i, kLowerAxisY - kMarkLength);
    }
    p.bold();
    constexpr std::int32_t upper_y = kUpperAxisY + kTimeFigureBelow;
    constexpr std::int32_t lower_y = kLowerAxisY + kTimeFigureBelow;
    if (p.test_type == core::TestType::mvv) {
        for (std::int32_t i = 0; i <= kSeconds; i += kTimeMarkStep) {
            // The 0 figure sits at kFirstTimeFigureDx; the other figures are shifted left by
            // kTimeFigureCentring to centre them on their tick.
            const std::int32_t x =
                i == 0 ? p.l + kFirstTimeFigureDx : p.l + kSecondWidth * i - kTimeFigureCentring;
            canvas.text_out(x, upper_y, std::to_string(i));
            canvas.text_out(x, lower_y, std::to_string(i));
        }
    } else {
        // Outside MVV, 0 is written only on the lower axis. Both axes share the x positions, but
        // the upper figures count 2 s a step and the lower 10 s. For i = 3, "6" and "30" both
        // stand at kTimeFigurePitch * 3.
        canvas.text_out(p.l + kFirstTimeFigureDx, lower_y, "0");
        for (std::int32_t i = 1; i <= kTimeFigures; ++i) {
            const std::int32_t x = p.l + kTimeFigurePitch * i - kTimeFigureCentring;
            canvas.text_out(x, upper_y, std::to_string(2 * i));
            canvas.text_out(x, lower_y, std::to_string(10 * i));
        }
    }
    canvas.text_out(p.l + kSecondsUnitDx, upper_y, "(s)");
    canvas.text_out(p.l + kSecondsUnitDx, lower_y, "(s)");
}

void draw_titles(const SecondPage& p) {
    const core::UiTexts& t = p.texts();
    p.bold();
    p.canvas.text_out(p.l + kTitleDx, kUpperTitleY, t.txt_volume_vs_time);
    p.canvas.text_out(p.l + kTitleDx, kLowerTitleY, t.txt_total_volume_vs_time);
    p.canvas.text_out(p.l + kUnitDx, kUpperUnitY, t.txt_volume_litres);
    p.canvas.text_out(p.l + kUnitDx, kLowerUnitY, t.txt_volume_litres);
}

// The first row's label, the signature fields and the FEV6 mode's note.
void draw_first_label_and_signature(const SecondPage& p) {
    Canvas& canvas = p.canvas;
    const core::UiTexts& t = p.texts();
    p.bold();
    // Row 1's label is drawn here only in Normal FVC mode; in FEV6 mode draw_fvc_row draws every
    // label itself.
    if (p.fvc && !p.fev6_mode)
        canvas.text_out(p.l + kLabelDx, table_row_y(1, p.input.report.report_row_height), t.txt_fvc);
    if (p.test_type == core::TestType::svc) canvas.text_out(p.l + kLabelDx, kSingleRowY, t.txt_svc);
    if (p.test_type == core::TestType::mvv) canvas.text_out(p.l + kLabelDx, kSingleRowY, t.txt_mvv);
    // The signature fields sit at different positions in the FVC and one-row frames.
    const std::int32_t signature_dx = p.fvc ? kFvcSignatureDx : kSingleRowSignatureDx;
    const std::array<std::int32_t, 2>& signature_y = p.fvc ? kFvcSignatureY : kSingleRowSignatureY;
    canvas.text_out(p.l + signature_dx, signature_y[0], "Date");
    canvas.text_out(p.l + signature_dx, signature_y[1], "Sign");
    // Explains the " *" that draw_fvc_row appends to values below the lower limit, which happens
    // only in this mode.
    if (p.fev6_mode) canvas.text_out(p.l + kNoteDx, kNoteY, "(* is <LLN)");
}

// The SVC row: the predicted FVC, each test's SVC (the FVC of its best trial) and the FVC adjustment as
// stored (percent).
void draw_svc_row(const SecondPage& p) {
    const core::ses& s = p.session();
    // The SVC row's predicted cell shows the predicted FVC; a value of 0 or below leaves the cell
    // empty.
    const double predicted = p.input.norm->fvc_pred;
    p.bold();
    if (predicted > 0) p.canvas.text_out(p.l + kPredDx, kSingleRowY, pad_fixed2(predicted));
    for (std::int32_t k = 1; k <= p.tests; ++k) {
        // A test with no trial chosen for FVC leaves its column blank.
        if (const core::curve* trial = parameter_trial(s, P::fvc, k, k)) {
            p.canvas.text_out(p.l + test_column_dx(k), kSingleRowY, pad_fixed2(trial->fvc));
        }
    }
    // The stored integer adjustment is printed through pad_fixed2 like the other cells.
    p.canvas.text_out(p.l + kAdjustDx, kSingleRowY, pad_fixed2(p.settings().adjust_fvc));
}

void draw_mvv_row(const SecondPage& p) {
    const double predicted = p.input.norm->mvv_pred;
    p.bold();
    if (predicted > 0) p.canvas.text_out(p.l + kPredDx, kSingleRowY, pad_fixed2(predicted));
    for (std::int32_t k = 1; k <= p.tests; ++k) {
        // Unlike the SVC row, no trial is looked up: each counted test's mvv is printed, even when
        // it is 0.
        p.canvas.text_out(p.l + test_column_dx(k), kSingleRowY, pad_fixed2(p.session().test(k).mvv));
    }
}

// The SVC and MVV text boxes: the consultation's own manual report and medication; the interpretation
// title stands without lines.
void draw_text_boxes(const SecondPage& p) {
    Canvas& canvas = p.canvas;
    const core::UiTexts& t = p.texts();
    p.bold();
    canvas.text_out(p.l + kManualReportDx, kBoxTitleY, t.txt_manual_report);
    canvas.text_out(p.l + kLeftBoxTextDx, kBoxFirstLineY, t.txt_computer_interpretation);
    // Only the first kManualReportLines lines of the manual report are drawn, kRowPitch apart;
    // further lines are dropped.
    const std::vector<std::string> lines = memo_lines(p.input.manual_report);
    for (std::size_t i = 0; i < kManualReportLines && i < lines.size(); ++i) {
        canvas.text_out(p.l + kManualReportDx, kBoxFirstLineY + static_cast<std::int32_t>(i) * kRowPitch,
                        lines[i]);
    }
    // The medication shares the title row of the left box, to the left of the manual report's
    // title.
    canvas.text_out(p.l + kLeftBoxTextDx, kBoxTitleY, t.txt_medication + ": " + p.session().medication);
}

// The table's headings: the equation set (an MVV report names its one), the predicted column, the test
// numbers and the adjustments.
void draw_headings(const SecondPage& p) {
    Canvas& canvas = p.canvas;
    const core::UiTexts& t = p.texts();
    const TableFrame& table = p.table();
    p.bold();
    // FVC reports name the session's reference set, MVV reports a fixed name, and SVC reports the
    // no-reference text.
    const std::string reference = p.fvc                                ? p.session().reference
                                  : p.test_type == core::TestType::mvv ? std::string("lindall")
                                                                       : t.txt_no_reference;
    canvas.text_out(p.l + kLabelDx, table.heading_y, reference);
    canvas.text_out(p.l + kPredHeadingDx, table.pred_heading_y, t.txt_pred);
    // All ten test numbers are headed whatever the number of stored tests.
    for (std::int32_t k = 1; k <= 10; ++k)
        canvas.text_out(p.l + kTestNumberDx + kTestPitch * (k - 1), table.heading_y, std::to_string(k));
    canvas.text_out(p.l + kAdjustHeadingDx, table.heading_y, t.txt_pred_adjust_pct);
}

// One FVC row: its label (row 1 of Normal mode has its label already), each test's value from its own best
// trials, the adjustment percentage as stored and the predicted value above 0.
void draw_fvc_row(const SecondPage& p, const Row& row, std::int32_t number) {
    Canvas& canvas = p.canvas;
    const predicted::NormBlock& norm = *p.input.norm;
    // Row y comes from the row number and the report's row height, so changing report_row_height
    // moves every FVC row.
    const std::int32_t y = table_row_y(number, p.input.report.report_row_height);
    // Outside FEV6 mode, row 1 is skipped because its label is already on the page.
    if (p.fev6_mode || number >= 2) canvas.text_out(p.l + row.label_dx, y, p.texts().*row.label);
    for (std::int32_t k = 1; k <= p.tests; ++k) {
        const core::curve* trial = parameter_trial(p.session(), row.parameter, k, k);
        if (!trial) continue;
        const double value = parameter_value(*trial, row.parameter);
        std::string text = pad_number(value, row.format);
        // A star needs FEV6 mode, a lower-limit member for the row and a value below_lower_limit
        // reports as below it.
        if (p.fev6_mode && row.lower && below_lower_limit(value, norm.*row.lower)) text += " *";
        canvas.text_out(p.l + test_column_dx(k), y, text);
    }
    if (row.adjust) canvas.text_out(p.l + kAdjustDx, y, pad_fixed2(p.settings().*row.adjust));
    // A null predicted member or a value of 0 or below leaves the predicted cell empty.
    if (row.predicted && norm.*row.predicted > 0)
        canvas.text_out(p.l + kPredDx, y, pad_fixed2(norm.*row.predicted));
}

void draw_fvc_rows(const SecondPage& p) {
    const std::span<const Row> rows =
        p.fev6_mode ? std::span<const Row>(kFev6Rows) : std::span<const Row>(kNormalRows);
    p.bold();
    // Rows are numbered from 1 to match table_row_y and the row-1 label rule.
    for (std::size_t i = 0; i < rows.size(); ++i) draw_fvc_row(p, rows[i], static_cast<std::int32_t>(i + 1));
}

// The best tests' volume traces, the footer, their cumulative expired volume.
void draw_traces(const SecondPage& p, const std::function<void()>& draw_footer) {
    // A best pre or post test index below 1 means there is none, and nothing is drawn for it.
    const testing::BestTests best = testing::best_tests_in_force(p.session());
    const Colour pre_colour = test_colour(false, p.settings().monochrome);
    const Colour post_colour = test_colour(true, p.settings().monochrome);
    const core::ses& s = p.session();
    if (best.pre >= 1)
        draw_volume_trace(p.canvas, p.input, p.page, best.pre, best_exp_curve(s, best.pre), pre_colour);
    if (best.post >= 1)
        draw_volume_trace(p.canvas, p.input, p.page, best.post, best_exp_curve(s, best.post), post_colour);
    // The footer is drawn after the volume traces and before the cumulative volumes, in the page's
    // drawing order.
    draw_footer();
    if (best.pre >= 1) draw_cumulative_volume(p.canvas, p.input, p.page, best.pre, pre_colour);
    if (best.post >= 1) draw_cumulative_volume(p.canvas, p.input, p.page, best.post, post_colour);
}

}  // namespace

void draw_second_page(Canvas& canvas, const ReportInput& input, const Rect& page,
                      const std::function<void()>& draw_footer) {
    // Built once; every section reads this same view.
    const SecondPage p = make_page(canvas, input, page);
    draw_time_grid(p);
    draw_table_lines(p);
    draw_volume_scales(p);
    draw_time_scales(p);
    draw_titles(p);
    draw_first_label_and_signature(p);
    // At most one of these single rows is drawn, and neither is drawn for FVC reports, whose rows
    // come from draw_fvc_rows instead.
    if (p.test_type == core::TestType::svc) draw_svc_row(p);
    if (p.test_type == core::TestType::mvv) draw_mvv_row(p);
    if (!p.fvc) draw_text_boxes(p);
    draw_headings(p);
    if (p.fvc) draw_fvc_rows(p);
    // Last, so the traces lie on top of the grid and table already drawn.
    draw_traces(p, draw_footer);
}

}  // namespace spiro::report
