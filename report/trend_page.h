#pragma once
// The trend page of the trend report: the chosen parameters of the patient's consultations against their
// dates on one shared grid of 0 to 10, one coloured series per parameter, the selected consultation's points
// marked yellow. It reads the trend table (`input.trend`) and draws the series whose `trend_graph_shown`
// flag is 1.
#include <array>
#include <cstdint>

#include "core/trend_record.h"
#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// Consultation b of n stands at R - trunc(17300 - 15000 b / n) (floating-point division).
std::int32_t trend_column_x(std::int32_t right, std::int32_t b, std::int32_t n);

// The page's geometry.
inline constexpr std::int32_t kTrendBaseY = 10500;  // value 0 and the date labels
inline constexpr std::int32_t kTrendScale = 500;    // report units per unit (L, L/s, s)
inline constexpr std::int32_t kTrendMarker = 160;   // diameter of a consultation's circle

// One series: its element of a trend row, its label (a UI text), colour and scale; the "t ins" label is
// placed at its own scale.
struct TrendSeries {
    int element;
    std::string core::UiTexts::*label;
    Colour colour;
    double scale;
    double label_scale;
};
const std::array<TrendSeries, core::kTrendGraphs>& trend_series_table();

// The whole page for `count` consultations (the table's `trend_count`, at least 2).
void draw_trend_page(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t count);

}  // namespace spiro::report
