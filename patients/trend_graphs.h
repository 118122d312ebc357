#pragma once
// The sixteen trend graphs of the patient window's Trends page and the geometry of its picture: columns over
// the consultations, values above a baseline 30 pixels over the bottom edge.
#include <array>
#include <cstdint>

#include "core/trend_record.h"

namespace spiro::patients {

struct TrendGraph {
    const char* caption;  // the check box's caption, its legend
    int element;          // element of a trend row
    std::uint32_t rgb;    // pen colour 0xRRGGBB
    double scale;         // pixels per unit (L, L/s, s) or per percent
};

// In drawing order, which is also the order of the check boxes and of `trend_graph_shown`.
inline constexpr std::array<TrendGraph, core::kTrendGraphs> kTrendGraphTable{{
    {"FVC", core::trend_element::fvc, 0x0000FF, 10},
    {"FIVC", core::trend_element::fivc, 0xFF0000, 10},
    {"FEV1", core::trend_element::fev1, 0xFF00FF, 10},
    {"FEV1%", core::trend_element::fev1_fvc, 0x800000, 0.8},
    {"FEV3", core::trend_element::fev3, 0x008000, 10},
    {"FEV6", core::trend_element::fev6, 0x000080, 10},
    {"FEF25", core::trend_element::fef25, 0x800080, 10},
    {"FEF50", core::trend_element::fef50, 0x008080, 10},
    {"FEF75", core::trend_element::fef75, 0x00FFFF, 10},
    {"FEF2575", core::trend_element::fef2575, 0x000000, 10},
    {"FEF7585", core::trend_element::fef7585, 0x000000, 10},
    {"FIF50", core::trend_element::fif50, 0x000000, 10},
    {"PEFR", core::trend_element::pef, 0x00FF00, 10},
    {"PIFR", core::trend_element::pif, 0xFFFF00, 10},
    {"texp", core::trend_element::exp_time, 0x000000, 10},
    {"tins", core::trend_element::ins_time, 0x008080, 10},
}};

inline constexpr int kTrendPictureWidth = 697;
inline constexpr int kTrendPictureHeight = 362;
inline constexpr int kTrendBaselineAbove = 30;  // the value baseline, pixels above the bottom edge
inline constexpr int kTrendColumnLeft = 10;     // a column's grid line, line point and marker stand here
inline constexpr int kTrendLabelLeft = 12;      // a column's labels start here

// The value scale right of the columns (the picture keeps its right 90 pixels free of them): a gray axis,
// figures in units (L, L/s, s) every 5 units of the 10-pixels-per-unit graphs left-aligned beside its ticks,
// and, while the FEV1/FVC graph is drawn, figures in percent every 50 % of its scale right-aligned at the
// picture's right edge. The captions stand above the figures.
inline constexpr int kTrendScaleAxisX = 660;
inline constexpr int kTrendScaleTick = 5;
inline constexpr int kTrendUnitFigureX = kTrendScaleAxisX + kTrendScaleTick + 2;
inline constexpr int kTrendPercentFigureRight = kTrendPictureWidth - 2;
inline constexpr int kTrendUnitStep = 5;
inline constexpr int kTrendUnitFigures = 7;  // 0 to 30
inline constexpr int kTrendPercentStep = 50;
inline constexpr int kTrendPercentFigures = 8;  // 0 to 350
inline constexpr double kTrendUnitScale = 10;   // pixels per unit of every graph but FEV1/FVC

// Column i of n: trunc((width - 100) / n * i), computed in floating point so that the columns spread evenly
// (with 7 columns, column 5 is at 426, where whole-number division would give 425).
int trend_column_x(int i, int n, int width = kTrendPictureWidth);

// The height in pixels above the baseline at which a value is drawn: trunc(scale * value + 0.5). Values are
// not clamped to the picture; a value far outside any picture is held at a bound that still lies outside.
int trend_value_height(double value, double scale);

}  // namespace spiro::patients
