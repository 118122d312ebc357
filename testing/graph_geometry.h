#pragma once
// Geometry of the main window's graphs, without any drawing: the window units (788 x 455, stretched onto the
// paint box), the colours of both schemes, and the pen paths of the curve drawers in pixels. The window
// classes paint these paths on their surfaces.
//
// Flow-volume scale: a test's vol_flow holds volume x 30 and flow x 15 (expiration negative), which are
// already window units: 30 per litre along x, 15 per L/s along y, zero flow at y = 243, expiration upwards.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/consultation_store.h"

namespace spiro::testing {

inline constexpr int kGraphUnitsWide = 788;
inline constexpr int kGraphUnitsHigh = 455;
inline constexpr int kZeroFlowY = 243;
inline constexpr double kPanelRowStep = 45.4;  // half a test-panel row, window units
inline constexpr int kCompositeWidth = 800;    // the volume-time composite surface, pixels
inline constexpr int kCompositeHeight = 520;

// Window units to pixels: v becomes Trunc(v * scale + 0.5). The grid converts a coordinate written as a sum
// of terms term by term and adds the pixels; the curve drawers convert each point's coordinate whole.
struct GraphScale {
    double x = 1, y = 1;
    int px(double v) const { return static_cast<int>(v * x + 0.5); }
    int py(double v) const { return static_cast<int>(v * y + 0.5); }
    bool operator==(const GraphScale&) const = default;
};

// graph_x_scale = width / 788, graph_y_scale = height / 455.
GraphScale graph_scale_for(int width, int height);

// Colours as 0xRRGGBB; `light` is the setting colour_inverted (0 dark, 1 light).
struct SchemeColours {
    std::uint32_t background, grid, tick, axis, label, arrow, panel_middle, pre, post, live, predicted,
        composite_text;
};
SchemeColours scheme_colours(bool light);
inline constexpr std::uint32_t kTrialBoxColour = 0x008000;
inline constexpr std::uint32_t kRawSignalColour = 0x008000;
// The live pen while flow segments are shown: the formula that gave the sample's flow.
inline constexpr std::uint32_t kContinuationPen = 0x0000FF;
inline constexpr std::uint32_t kPolynomialPen = 0x00FFFF;
inline constexpr std::uint32_t kTablePen = 0xFFFF00;

// The curve colour of a stored test: Pre or Post.
std::uint32_t test_colour(bool light, bool post);

// One step of a pen: move there, or draw a line from the pen's position to there (pixels).
struct PenStep {
    bool draw = false;
    int x = 0, y = 0;
    bool operator==(const PenStep&) const = default;
};
using PenPath = std::vector<PenStep>;

// Where a stored trial is drawn: a graph (left or right) or the test's thumbnail in the test panel.
enum class CurveTarget { thumbnail = 0, graph = 1 };
enum class GraphSide { left = 0, right = 1 };

// The flow-volume path of trial `curve_index` of stored test `test_number` (1..10). Index 0, or one the test
// does not hold, gives an empty path. Nothing is written into the test.
PenPath stored_curve_path(const core::test_record& test, int test_number, int curve_index, GraphSide side,
                          CurveTarget target, const GraphScale& scale);

// The origin of a test's thumbnail (window units): the middle line of its panel row.
struct PanelOrigin {
    int x = 0, y = 0;
};
PanelOrigin thumbnail_origin(int test_number);

// The path of one trial of the test being recorded, over the live trace in the left graph; points right of
// x = 300 are skipped.
PenPath selected_curve_path(const core::test_record& test, int curve_index, const GraphScale& scale);

// The predicted expiratory outline in the left graph from predicted PEF, FVC, FEF25, FEF50, FEF75 (L/s, L).
// Nothing when pef <= 0; a FEF of 0 or less is left out. Coordinates are rounded halves to even, in window
// units and again after scaling.
PenPath predicted_outline_path(double pef, double fvc, double fef25, double fef50, double fef75,
                               const GraphScale& scale);

// The volume-time drawing of a test on the composite surface (pixels of the 800 x 520 surface).
struct VolumeTimePicture {
    PenPath whole_test;                           // from sample 480 on; empty for 480 samples or fewer
    std::optional<std::array<int, 4>> trial_box;  // x1, y1, x2, y2 when the trial lies after sample 480
    PenPath expired_trace;                        // the integrated expiratory flow, from (25, 500)
    // The value lists, empty while a test runs.
    std::vector<std::string> volume_lines, flow_lines, time_lines;
};
VolumeTimePicture volume_time_picture(const core::test_record& test, int curve_index,
                                      std::int32_t sample_rate, bool test_running);
// The same into `picture`, whose lists are emptied first and keep their storage: a caller that draws many
// tests reuses one picture and allocates nothing once it has grown to the longest test.
void fill_volume_time_picture(const core::test_record& test, int curve_index, std::int32_t sample_rate,
                              bool test_running, VolumeTimePicture& picture);

// The same drawing with at most four points per pixel column and run of lines: where consecutive line
// steps stay in one column, only the first, the lowest, the highest and the last of them are kept, in their
// order. Within a column the lines cover the pixels from the lowest to the highest point either way, and
// the lines between columns are the same, so the picture is the same; a test of 60,000 samples draws a few
// hundred columns instead of 60,000 lines.
PenPath thin_to_columns(const PenPath& path);
// The same into `thinned`, emptied first; its storage is kept.
void thin_to_columns(const PenPath& path, PenPath& thinned);

}  // namespace spiro::testing
