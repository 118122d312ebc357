/*
 * Draws the trend page from the trend table in `input.trend`: titles, then a vertical per
 * consultation with its day and year, the axes, eleven grid lines and their figures. After that it
 * draws each series whose flag in `trend_graph_shown` is 1 as a polyline with a circle per
 * consultation and a label at its last point. Columns are placed by trend_column_x, and row k of
 * trend_series_table supplies the element, label, colour and scales for flag k. Values are read as
 * trend_values[consultation][element].
 */
#include "report/trend_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/number_text.h"
#include "report/colours.h"
#include "report/page_model.h"

namespace spiro::report {

namespace {

constexpr Colour kFuchsia{255, 0, 255};
constexpr Colour kPurple{128, 0, 128};
constexpr Colour kTeal{0, 128, 128};
constexpr Colour kAqua{0, 255, 255};

// trunc of a report coordinate; a value far outside the page is held at a bound that still lies outside.
std::int32_t truncated(double value) {
    // A NaN value maps to 0, so its point sits on the base line. The clamp keeps the cast inside
    // the int32 range: 1e12 becomes 1e8, which is still off the page.
    if (std::isnan(value)) return 0;
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, -1e8, 1e8)));
}

void draw_series(Canvas& canvas, const ReportInput& input, const TrendSeries& series, std::int32_t right,
                 std::int32_t count) {
    const core::trend& table = *input.trend;
    const std::uint8_t mono = input.settings->monochrome;
    // The colour goes through ink, so the series follows the monochrome setting while the markers
    // and labels below do not.
    const Colour colour = ink(series.colour, mono);
    canvas.pen.colour = colour;
    canvas.font.colour = colour;
    const auto value = [&](std::int32_t i) {
        return table.trend_values[static_cast<std::size_t>(i)][static_cast<std::size_t>(series.element)];
    };
    const auto point = [&](std::int32_t i) {
        // Each point stands at y = base - trunc(scale × value): an FVC of 3.2 at scale 500 gives
        // 1600, so y = 8900.
        return Point{trend_column_x(right, i, count), kTrendBaseY - truncated(series.scale * value(i))};
    };
    const Point first = point(0);
    canvas.move_to(first.x, first.y);
    for (std::int32_t i = 1; i < count; ++i) canvas.line_to(point(i).x, point(i).y);
    const std::int32_t r = kTrendMarker / 2;
    for (std::int32_t i = 0; i < count; ++i) {
        const Point p = point(i);
        // Markers are filled: yellow for the table's selected consultation, silver for the rest.
        // Each has a radius of 80 units.
        canvas.brush = Brush{i == table.trend_selected ? kYellow : kSilver, false};
        canvas.ellipse({p.x - r, p.y - r, p.x + r, p.y + r});
    }
    // Restoring a hollow brush and black ink keeps the label and any later drawing from using the
    // series' settings.
    canvas.brush.hollow = true;
    canvas.pen.colour = kBlack;
    canvas.font.colour = kBlack;
    const Point last = point(count - 1);
    const double last_value = value(count - 1);
    // The label stands 100 units right of the last point, at that value's height under
    // label_scale, raised by 50. Only the "t ins" row has a label_scale that differs from its
    // scale.
    const std::int32_t label_y = kTrendBaseY - truncated(series.label_scale * last_value) - 50;
    canvas.text_out(last.x + 100, label_y,
                    (*input.texts).*series.label + " " + core::format_fixed(last_value, 4, 2));
}

}  // namespace

// With n = 4, b = 0 gives R - 17300 and b = 2 gives R - trunc(17300 - 7500) = R - 9800. A count of
// zero or less returns the first column's position instead of dividing by zero.
std::int32_t trend_column_x(std::int32_t right, std::int32_t b, std::int32_t n) {
    if (n <= 0) return right - 17300;
    return right - truncated(17300.0 - 15000.0 * b / n);
}

const std::array<TrendSeries, core::kTrendGraphs>& trend_series_table() {
    namespace e = core::trend_element;
    using T = core::UiTexts;
    // The FVC series keeps its label whatever the loaded consultation's test type: the table holds FVC
    // consultations only.
    static const std::array<TrendSeries, core::kTrendGraphs> kTable{{
        {e::fvc, &T::txt_fvc, kBlue, 500, 500},
        {e::fivc, &T::txt_fivc, kRed, 500, 500},
        {e::fev1, &T::txt_fev1, kFuchsia, 500, 500},
        {e::fev1_fvc, &T::txt_fev1_pct, kMaroon, 16, 16},
        {e::fev3, &T::txt_fev3, kGreen, 500, 500},
        {e::fev6, &T::txt_fev6, kNavy, 500, 500},
        {e::fef25, &T::txt_fef25, kPurple, 500, 500},
        {e::fef50, &T::txt_fef50, kTeal, 500, 500},
        {e::fef75, &T::txt_fef75, kAqua, 500, 500},
        {e::fef2575, &T::txt_fef25_75, kBlack, 500, 500},
        {e::fef7585, &T::txt_fef75_85, kBlack, 500, 500},
        {e::fif50, &T::txt_fif50, kBlack, 500, 500},
        {e::pef, &T::txt_pefr, kLime, 500, 500},
        {e::pif, &T::txt_pifr, kYellow, 500, 500},
        {e::exp_time, &T::txt_t_exp, kBlack, 500, 500},
        {e::ins_time, &T::txt_t_ins, kBlack, 500, 200},
    }};
    return kTable;
}

void draw_trend_page(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t count) {
    if (input.trend == nullptr) return;
    const core::trend& table = *input.trend;
    // Only the columns the table holds can be drawn.
    count = std::min<std::int32_t>(count, static_cast<std::int32_t>(table.trend_values.size()));
    // A missing table, a non-positive count or an empty table draws nothing at all, not even the
    // titles.
    if (count < 1) return;
    const core::UiTexts& t = *input.texts;
    const ReportState& state = input.report;
    const Rect area = working_rect(page);
    const std::int32_t l = area.left;
    const std::int32_t r = area.right;
    const Colour grid = grid_colour(*input.settings);

    // 1. Titles.
    canvas.font = report_font(state, 11, true, kBlack);
    canvas.text_out(l + 6300, 4500, t.txt_trend_graph);
    canvas.font = report_font(state, 9, true, kBlack);
    canvas.text_out(l + 30, 4400, t.txt_units);
    canvas.text_out(l + 6800, 11000, t.txt_date);

    // 2. A vertical per consultation with its day and year.
    canvas.pen.colour = grid;
    canvas.font = report_font(state, 8, true, kBlack);
    // A column without a day label gets an empty text, and one without a year shows 0.
    for (std::int32_t b = 0; b < count; ++b) {
        const std::int32_t x = trend_column_x(r, b, count);
        canvas.move_to(x, kTrendBaseY);
        canvas.line_to(x, 5000);
        const auto index = static_cast<std::size_t>(b);
        canvas.text_out(x, kTrendBaseY,
                        index < table.trend_day_labels.size() ? table.trend_day_labels[index] : "");
        canvas.text_out(x, 10800,
                        std::to_string(index < table.trend_years.size() ? table.trend_years[index] : 0));
    }

    // 3. The rule under the dates and the axes.
    canvas.font = report_font(state, 9, true, kBlack);
    canvas.pen.colour = kBlack;
    canvas.move_to(l, 11500);
    // The rule stops one pen width short of the right edge.
    canvas.line_to(r - canvas.pen.width, 11500);
    canvas.move_to(l + 800, 4500);
    canvas.line_to(l + 800, kTrendBaseY);
    canvas.line_to(l + 17800, kTrendBaseY);

    // 4. Eleven grid lines.
    canvas.pen.colour = grid;
    // The grid lines run from y 10000 up to 5000 in steps of 500, spanning from the y axis to 300
    // units short of the right edge.
    for (std::int32_t i = 0; i <= 10; ++i) {
        const std::int32_t y = 10000 - 500 * i;
        canvas.move_to(r - 300, y);
        canvas.line_to(l + 800, y);
    }

    // 5. The axis figures 0 to 10.
    canvas.pen.colour = kBlack;
    for (std::int32_t i = 0; i <= 10; ++i) canvas.text_out(r - 18800, 10300 - 500 * i, std::to_string(i));

    // 6. The series shown on the Trends page.
    const auto& series = trend_series_table();
    for (std::size_t k = 0; k < series.size(); ++k) {
        // Only a flag of exactly 1 draws its series. Flag k is paired with row k of the series
        // table.
        if (table.trend_graph_shown[k] == 1) draw_series(canvas, input, series[k], r, count);
    }
    canvas.pen.colour = kBlack;
}

}  // namespace spiro::report
