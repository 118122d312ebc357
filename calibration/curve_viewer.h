#pragma once
// The calibration-curve viewer's computations: the straight high-flow continuation of the working set's
// polynomials, the picture of both curves with the sensor's resolution and resistance figures (composed as a
// list of lines, points and texts, so that it is drawn and checked without a screen), the memo lines of the
// coefficients, and the expiratory curve written to `curve.txt`.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calibration/coefficient_set.h"
#include "calibration/working_set.h"
#include "core/ui_texts.h"

namespace spiro::calibration {

// A straight continuation of f(x) = c1·x + ... + c5·x⁵ above the limit count x2: through (x1, f(x1)) and
// (x2, f(x2)) with slope |f(x2) − f(x1)| / (x2 − x1), up to the end count 500.
struct ContinuationRecord {
    std::int32_t x1 = 0, x2 = 0, x_end = 0;
    double y1 = 0, y2 = 0, y_end = 0, slope = 0;
    std::int32_t marker = 0;  // the count the picture marks: 10 above x2
    bool found = false;

    // The continuation's flow at `count` (meant for counts above x2).
    double flow_at(double count) const { return y2 + (count - x2) * slope; }
};

// The working set's continuation anchors: expiration 370/390, inspiration 270/290 (the same anchors the
// session's records use, so the picture shows the flow a test gets).
inline constexpr int kViewerExpX1 = 370, kViewerExpX2 = 390;
inline constexpr int kViewerInsX1 = 270, kViewerInsX2 = 290;
inline constexpr int kViewerEndCount = 500;
inline constexpr int kViewerMarkerOffset = 10;

// c1·x + ... + c5·x⁵ in extended precision (c6..c8 ignored).
long double polynomial5(const std::array<double, kMaxCoefficients>& c, long double x);
// c1·x + ... + c8·x⁸ in extended precision.
long double polynomial8(const std::array<double, kMaxCoefficients>& c, long double x);

// `find_turning_point` / `ifind_turning_point`: the records of the working set's polynomials (c1..c5).
ContinuationRecord find_turning_point(const std::array<double, kMaxCoefficients>& exp_c);
ContinuationRecord ifind_turning_point(const std::array<double, kMaxCoefficients>& ins_c);

// What the picture is drawn from.
struct CurveViewerInputs {
    std::array<double, kMaxCoefficients> exp{};  // working c1..c8
    std::array<double, kMaxCoefficients> ins{};
    bool exp_use_extrapolation = false;
    bool insp_use_extrapolation = false;
    std::int32_t sample_rate = 335;  // the device's sample rate (never 0 here)
    std::int32_t cal_pressure = 0;   // the calibration climate: mmHg, °C, %
    std::int32_t cal_temp = 0;
    std::int32_t cal_humidity = 0;
};

// The working set and the switches; the caller adds the device's sample rate and calibration climate.
CurveViewerInputs curve_viewer_inputs(const CalibrationState& state);

// Colours as 0xRRGGBB.
namespace viewer_colour {
inline constexpr std::uint32_t black = 0x000000, grey = 0x808080, silver = 0xC0C0C0, red = 0xFF0000,
                               green = 0x008000, blue = 0x0000FF, fuchsia = 0xFF00FF, purple = 0x800080;
}

// The picture's size and the fixed places of its parts.
inline constexpr int kViewerPictureWidth = 900;
inline constexpr int kViewerPictureHeight = 560;
inline constexpr int kViewerZeroFlowY = 250;

struct ViewerLine {
    int x1, y1, x2, y2;
    std::uint32_t colour;
};
struct ViewerPoint {
    int x, y;
    std::uint32_t colour;
};
struct ViewerText {
    int x, y;
    std::string text;  // Windows-1252
    std::uint32_t colour;
};

// The figures of one side that the walk over the counts (1 to the end count, `draw_graphs`) leaves: each
// holds the text of the last count that met its condition (empty when none did).
struct SideFigures {
    std::string flow_resolution_1;  // at up to 1 L/s
    std::string vol_resolution_1;
    std::string flow_resolution_10;  // at up to 10 L/s
    std::string vol_resolution_10;
    std::string resistance;    // at up to 1 L/s
    std::string flow_label;    // Label2 ("EF: ...") or Label3 ("IF: ...")
    std::string marker_label;  // Label1 ("Exp x: 400") or Label7 ("Ins x: 300")
};

struct CurveDrawing {
    std::uint32_t background = viewer_colour::silver;
    std::vector<ViewerLine> lines;    // grid, continuation lines, marker lines, in drawing order
    std::vector<ViewerPoint> points;  // curves and plots
    std::vector<ViewerText> texts;
    SideFigures exp, ins;
    ContinuationRecord exp_record, ins_record;
    std::vector<std::string> memo_lines;  // ten "ecoefa:= value;" lines, ecoefa..ecoefe then icoefa..icoefe
};

// `draw_graphs`: the whole picture of the working set.
CurveDrawing draw_graphs(const CurveViewerInputs& in, const core::UiTexts& texts);

// The show event's Label4 while the expiratory continuation is switched on:
// "Using linear for high flows where necessary [d1d2]".
std::string linear_note(bool exp_use_extrapolation, bool exp_turning_found);

// `curve.txt`: 500 lines, line k the expiratory polynomial c1..c5 at count k in general format (no
// continuation), CR LF line ends, written whole into `data_folder`. Returns the error text, or nothing.
inline constexpr char kCurveFileName[] = "curve.txt";
inline constexpr int kCurveFileLines = 500;
std::string curve_text(const std::array<double, kMaxCoefficients>& exp_c);
std::optional<std::string> export_curve(const std::filesystem::path& data_folder,
                                        const std::array<double, kMaxCoefficients>& exp_c);

}  // namespace spiro::calibration
