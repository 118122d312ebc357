#pragma once
// Where each graph of the report lies and how its data is scaled, so that the frames the page drawers draw
// and the curves the graph drawers draw meet. Units are hundredths of a millimetre, y from the top of the
// page, growing downward. An origin's x is counted from the page's L (left + 700) or R (right - 1200) edge;
// its y is absolute.
//
// Test data units: volume in 1/30 L, flow in 1/15 L/s, expiratory flow negative, so y = origin + k × flow
// draws expiration upward. Time scales are per sample: a 1000 Hz test is drawn three times wider than a
// 335 Hz one, and curves are not clipped at their frames.
#include <array>
#include <cmath>
#include <cstdint>

#include "report/display_list.h"
#include "report/page_model.h"

namespace spiro::report {

// ⌊x⌉: x rounded to the nearest whole unit, a half rounding up (-2.5 gives -2).
inline std::int32_t round_half_up(double x) {
    return static_cast<std::int32_t>(std::floor(x + 0.5));
}

// trunc(x): the integer part of x, toward zero.
inline std::int32_t trunc_toward_zero(double x) {
    return static_cast<std::int32_t>(std::trunc(x));
}

enum class Edge { left, right };

// A graph region: its origin and its scales in report units per data unit. `y_up` scales values drawn
// upward from the origin (expiratory flow, volume), `y_down` values drawn downward; both are the same
// where the graph has one scale.
struct GraphRegion {
    Edge edge = Edge::left;
    std::int32_t dx = 0;  // origin x = L + dx or R - dx
    std::int32_t y = 0;   // origin y, absolute
    double x_scale = 0;
    double y_up = 0;
    double y_down = 0;

    constexpr Point origin(const Rect& page) const {
        return edge == Edge::left ? Point{left_edge(page) + dx, y} : Point{right_edge(page) - dx, y};
    }
};

// A box whose x edges are counted from L: (L + dx1, y1)-(L + dx2, y2).
struct LeftBox {
    std::int32_t dx1 = 0;
    std::int32_t y1 = 0;
    std::int32_t dx2 = 0;
    std::int32_t y2 = 0;

    constexpr Rect on(const Rect& page) const {
        return {left_edge(page) + dx1, y1, left_edge(page) + dx2, y2};
    }
};

namespace regions {

// Flow-volume graph of the best tests: x volume 33.1 per 1/30 L (993 per L), y flow 33.27 per 1/15 L/s
// expiratory (up), 33.1 inspiratory (down).
inline constexpr GraphRegion kFlowVolume{Edge::left, 0, fvc_layout::kZeroFlowY, 33.1, 33.27, 33.1};
// Predicted flow-volume curve: 990 per L, 500 per L/s up.
inline constexpr GraphRegion kPredictedFlowVolume{Edge::left, 0, fvc_layout::kZeroFlowY, 990, 500, 500};
// Comparison graph of all trials, scaled as the flow-volume graph.
inline constexpr GraphRegion kComparison{
    Edge::left, fvc_layout::kFlowAxisDx, fvc_layout::kZeroFlowY, 33.1, 33.27, 33.1};
// Volume-time drop under the top of the flow-volume graph: x volume 33 per 1/30 L, y time 2.95 per sample
// downward.
inline constexpr GraphRegion kVolumeTimeDrop{Edge::left, 0, 4450, 33, 2.95, 2.95};
// Volume-time graph: x time 2.95 per sample, y volume 16.5 per 1/30 L (495 per L) up.
inline constexpr GraphRegion kVolumeTime{Edge::left, 0, fvc_layout::kVolumeTimeZeroY, 2.95, 16.5, 16.5};
// Trial tiles: volume and flow 5.6 per unit; tests 1 to 5 at R - 3000, 6 to 10 at R - 1500.
inline constexpr double kTileScale = 5.6;
// Flow/time inset in its box (L + 1000, 14500)-(L + 7050, 16500): x 0.3 per sample, y flow 6.72 per 1/15 L/s
// up.
inline constexpr GraphRegion kFlowTimeInset{
    Edge::left, fvc_layout::kInsetDx, fvc_layout::kInsetZeroY, 0.3, 6.72, 6.72};
inline constexpr LeftBox kFlowTimeInsetBox{fvc_layout::kInsetDx, fvc_layout::kInsetTop,
                                           fvc_layout::kInsetDx + fvc_layout::kTimeBoxWidth,
                                           fvc_layout::kInsetBottom};
// Tilt strips at (L, 5500) and (L, 6500): x volume 33 per 1/30 L, y 4 per degree.
inline constexpr GraphRegion kTiltStripUpper{Edge::left, 0, 5500, 33, 4, 4};
inline constexpr GraphRegion kTiltStripLower{Edge::left, 0, 6500, 33, 4, 4};
// Tilt/time box (L + 9000, 14500)-(L + 15050, 16500): x 1.2 per motion value (0.3 per sample), y 4 per
// degree, traces from (L + 9010, 15000) and (L + 9010, 16000).
inline constexpr GraphRegion kTiltTimeUpper{
    Edge::left, fvc_layout::kTiltDx + 10, fvc_layout::kTiltTraceY[0], 1.2, 4, 4};
inline constexpr GraphRegion kTiltTimeLower{
    Edge::left, fvc_layout::kTiltDx + 10, fvc_layout::kTiltTraceY[1], 1.2, 4, 4};
inline constexpr LeftBox kTiltTimeBox{fvc_layout::kTiltDx, fvc_layout::kInsetTop,
                                      fvc_layout::kTiltDx + fvc_layout::kTimeBoxWidth,
                                      fvc_layout::kInsetBottom};
// SVC/MVV trace: x 4.6885 per sample, y volume 33 per 1/30 L up.
inline constexpr GraphRegion kSvcMvvTrace{Edge::left, 0, second_layout::kUpperAxisY, 4.6885, 33, 33};
// Cumulative expired volume: x 30 per step of 1/0.0314 samples, y 3.4 per 1/15 L up.
inline constexpr GraphRegion kCumulativeVolume{Edge::left, 0, second_layout::kLowerAxisY, 30, 3.4, 3.4};
inline constexpr double kCumulativeStepSamples = 1 / 0.0314;
// Quality box: heading at (L + 100, 17500), rows at y 18500 to 20600, columns from L + 2500.
inline constexpr GraphRegion kQualityHeading{Edge::left, 100, 17500, 0, 0, 0};
inline constexpr std::int32_t kQualityFirstRowY = 18500;
inline constexpr std::int32_t kQualityLastRowY = 20600;
inline constexpr std::int32_t kQualityColumnsDx = 2500;  // from L
// Calibration box: axis from (R - 3000, 16000) to (R - 400, 16000), x 5 per raw count, y 50 per L/s.
inline constexpr GraphRegion kCalibrationBox{Edge::right, 3000, 16000, 5, 50, 50};
inline constexpr std::int32_t kCalibrationAxisEndDx = 400;  // axis ends at R - 400
// GLI-2012 block: title at (R - 6750, 8150).
inline constexpr GraphRegion kGliBlock{Edge::right, 6750, 8150, 0, 0, 0};
// Trend page: axis corner (L + 800, 10500), 500 per unit of the parameter.
inline constexpr GraphRegion kTrend{Edge::left, 800, 10500, 0, 500, 500};

}  // namespace regions

// The origin of trial tile k (1..10): tests 1 to 5 at (R - 3000, 5085 + 2170 (k - 1)), tests 6 to 10 at
// (R - 1500, 5085 + 2170 (k - 6)): the left end of the tile's zero-flow line.
constexpr Point tile_origin(const Rect& page, std::int32_t k) {
    const fvc_layout::TilePlace tile = fvc_layout::tile_place(k);
    return {right_edge(page) - fvc_layout::kTileColumnFromR[tile.column], fvc_layout::tile_zero_y(tile.row)};
}

}  // namespace spiro::report
