/*
 * Builds the calibration curve viewer's picture as lists of lines, points and texts, with no
 * painting of its own. draw_graphs lays out the grid, the scale labels, the coefficient and
 * climate texts and the red straight continuations. It then walks the raw counts once, and
 * side_step plots each direction's curve and the points against the other scales and keeps the
 * figures printed under the coefficients. curve_viewer_inputs fills the coefficients and
 * continuation switches from the calibration state. curve_text and export_curve write the
 * expiratory curve as text, one flow per count.
 */
#include "calibration/curve_viewer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/atomic_file.h"
#include "core/number_text.h"

namespace spiro::calibration {

// Evaluates only c1..c5 of the eight-entry array, so c6..c8 have no effect on the result.
long double polynomial5(const std::array<double, kMaxCoefficients>& c, long double x) {
    long double sum = 0;
    for (int k = kStoredCoefficients - 1; k >= 0; --k) sum = (sum + c[static_cast<std::size_t>(k)]) * x;
    return sum;
}

// The same Horner walk over all eight coefficients, so it differs from polynomial5 only when
// c6..c8 are set.
long double polynomial8(const std::array<double, kMaxCoefficients>& c, long double x) {
    long double sum = 0;
    for (int k = kMaxCoefficients - 1; k >= 0; --k) sum = (sum + c[static_cast<std::size_t>(k)]) * x;
    return sum;
}

namespace {

ContinuationRecord continuation(const std::array<double, kMaxCoefficients>& c, int x1, int x2) {
    ContinuationRecord r;
    r.x1 = x1;
    r.x2 = x2;
    r.x_end = kViewerEndCount;
    r.y1 = static_cast<double>(polynomial5(c, x1));
    r.y2 = static_cast<double>(polynomial5(c, x2));
    // The absolute difference keeps the continuation rising or flat even where the polynomial
    // falls between x1 and x2; the line from x2 to the end count then extends at this slope.
    r.slope = std::fabs(r.y2 - r.y1) / (x2 - x1);
    r.y_end = r.y2 + r.slope * (kViewerEndCount - x2);
    r.marker = x2 + kViewerMarkerOffset;
    // Set on every call, so whether a continuation is drawn and used depends only on the
    // extrapolation switch.
    r.found = true;
    return r;
}

// Picture coordinates of figures that can be far outside the picture (a resistance at a flow near 0): held
// to a range the painter clips without overflow. False for a figure that is not a number.
bool pixel(long double value, int& out) {
    // A NaN has no position and is left unplotted, while an infinity is clamped to the limit below
    // like any other large figure.
    if (std::isnan(value)) return false;
    constexpr long double kLimit = 100000;
    out = static_cast<int>(std::lround(std::clamp(value, -kLimit, kLimit)));
    return true;
}

// The plot box of the flow scale: ±20 L/s around the zero-flow line at 10 pixels per L/s. Curves and the
// points plotted against them stay inside it; past 20 L/s the polynomial leaves the scale.
constexpr int kPlotTop = 50;
constexpr int kPlotBottom = 450;

bool inside_plot_rows(int y) {
    return y >= kPlotTop && y <= kPlotBottom;
}

// The stretch of a line inside the plot box's rows, in the line's own direction, or none.
std::optional<ViewerLine> clipped_to_plot_rows(const ViewerLine& line) {
    // Both ends above the top row or both below the bottom row means nothing of the line lies
    // inside.
    if (std::max(line.y1, line.y2) < kPlotTop || std::min(line.y1, line.y2) > kPlotBottom)
        return std::nullopt;
    const auto x_at = [&](int y) {
        // Only reached for a horizontal line whose rows are already inside, since one outside was
        // refused above; the test keeps the division below away from zero.
        if (line.y2 == line.y1) return line.x1;
        return static_cast<int>(std::lround(line.x1 + static_cast<double>(line.x2 - line.x1) * (y - line.y1) /
                                                          (line.y2 - line.y1)));
    };
    // Moves an end outside the rows onto the nearest border row at the x where the line crosses
    // it: (40,0) to (140,100) has its first end moved to (90,50).
    const auto clamp_end = [&](int& x, int& y) {
        const int inside = std::clamp(y, kPlotTop, kPlotBottom);
        if (inside == y) return;
        x = x_at(inside);
        y = inside;
    };
    ViewerLine inside = line;
    clamp_end(inside.x1, inside.y1);
    clamp_end(inside.x2, inside.y2);
    return inside;
}

std::string fixed(long double value, int decimals) {
    constexpr int kSignificantDigits = 15;
    return core::format_fixed(static_cast<double>(value), kSignificantDigits, decimals);
}

constexpr int kFigureDecimals = 5;
constexpr int kFlowDecimals = 3;
constexpr int kResolutionVolumeRate = 330;  // the volume resolution texts' fixed divisor, samples per second
constexpr long double kCountsPerUnit = 4;   // 4 raw counts per unit of the 12-bit converter
constexpr long double kPressurePerCount = 0.01;  // cm H2O per raw count of the pressure scale

void add_grid(CurveDrawing& d, const core::UiTexts& t) {
    using namespace viewer_colour;
    const int columns[] = {40, 140, 240, 340, 440};
    // Five columns 100 pixels apart; the outer two are the box's black borders and the inner three
    // grey.
    for (const int x : columns) d.lines.push_back({x, 50, x, 450, x == 40 || x == 440 ? black : grey});
    // Row 250 is absent because the zero-flow line is drawn separately below.
    const int rows[] = {50, 100, 150, 200, 300, 350, 400, 450};
    for (const int y : rows) d.lines.push_back({40, y, 440, y, y == 50 || y == 450 ? black : grey});
    d.lines.push_back({40, kViewerZeroFlowY, 440, kViewerZeroFlowY, black});

    const char* flows[] = {"15", "10", "5"};
    for (int i = 0; i < 3; ++i) {
        // Each flow label is placed once above the zero-flow line and once below it, at rows 91,
        // 141, 191 and 391, 341, 291.
        d.texts.push_back({20, 91 + 50 * i, flows[i], black});
        d.texts.push_back({20, 391 - 50 * i, flows[i], black});
    }
    d.texts.push_back({10, 110, t.txt_flow_l_s, black});

    struct ScaleRow {
        const char* labels[4];
        std::string last_suffix;
        std::uint32_t colour;
        std::string title;
    };
    // Each scale's labels fall on the columns 100 pixels apart, matching how side_step places its
    // points: red x = 10000·r + 40 puts 0.01 at column 140, and purple x = pressure·10 + 40 puts
    // 10 cm H2O there.
    const ScaleRow scales[] = {
        {{"0.00", "0.01", "0.02", "0.03 "}, t.txt_l_s, red, t.txt_flow_resolution_litres_second},
        {{"0.0", "0.1", "0.2", "0.3 "}, t.txt_mls, green, t.txt_volume_resolution_mls},
        {{"0.0", "0.4", "0.8", "1.2 "}, t.txt_cm_h2o_l_s, fuchsia, t.txt_flow_resistance},
        {{"0", "10", "20", "30 "}, t.txt_cm_h20 + t.txt_total, purple, t.txt_cm_h20 + t.txt_total},
    };
    d.texts.push_back({42, 486, t.txt_analog_to_digital_units, blue});
    for (int row = 0; row < 4; ++row) {
        const int y = 500 + 14 * row;
        for (int i = 0; i < 4; ++i) {
            std::string label = scales[row].labels[i];
            if (i == 3) label += scales[row].last_suffix;
            d.texts.push_back({42 + 100 * i, y, label, scales[row].colour});
        }
        // The fourth row gets no separate title, because its last label already carries the title
        // text as its suffix.
        if (row < 3) d.texts.push_back({470, y, scales[row].title, scales[row].colour});
    }
    d.texts.push_back({470, 8, t.txt_sample_rate_335, black});
    d.texts.push_back({470, 22, t.txt_ats_flow_resistance_1_5, black});
}

constexpr int kCoefficientTextX = 470;
constexpr int kExpBlockY = 44;
constexpr int kInsBlockY = 276;
constexpr int kTextStep = 14;

void add_coefficients(CurveDrawing& d, const CurveViewerInputs& in, const core::UiTexts& t) {
    const char* letters[] = {"A = ", "B = ", "C = ", "D = ", "E = ", "F = ", "G = ", "H = "};
    const auto block = [&](int y, const std::string& title, const std::array<double, kMaxCoefficients>& c) {
        d.texts.push_back({kCoefficientTextX, y, title, viewer_colour::black});
        for (int k = 0; k < kMaxCoefficients; ++k) {
            // The title takes the block's first row and the eight coefficients the next eight
            // rows, 14 pixels apart, ending at the block's y + 112.
            d.texts.push_back({kCoefficientTextX, y + kTextStep * (k + 1),
                               letters[k] + core::format_general(c[static_cast<std::size_t>(k)]),
                               viewer_colour::black});
        }
    };
    block(kExpBlockY, t.txt_expiratory_polynomial_coefficients, in.exp);
    block(kInsBlockY, t.txt_inspiratory_polynomial_coefficients, in.ins);

    const char* exp_names[] = {"ecoefa", "ecoefb", "ecoefc", "ecoefd", "ecoefe"};
    const char* ins_names[] = {"icoefa", "icoefb", "icoefc", "icoefd", "icoefe"};
    // The memo gets only c1..c5 of each direction, one assignment line per coefficient, for
    // example "ecoefa:= 0.0869386968993765;".
    for (int k = 0; k < kStoredCoefficients; ++k)
        d.memo_lines.push_back(std::string(exp_names[k]) + ":= " + core::format_general(in.exp[k]) + ";");
    for (int k = 0; k < kStoredCoefficients; ++k)
        d.memo_lines.push_back(std::string(ins_names[k]) + ":= " + core::format_general(in.ins[k]) + ";");
}

void add_climate(CurveDrawing& d, const CurveViewerInputs& in) {
    constexpr int x = 720, y = 44;
    d.texts.push_back({x, y, "Calibrated at:", viewer_colour::black});
    d.texts.push_back(
        {x, y + kTextStep, "Pressure = " + std::to_string(in.cal_pressure), viewer_colour::black});
    d.texts.push_back({x, y + 2 * kTextStep, "Temp = " + std::to_string(in.cal_temp), viewer_colour::black});
    d.texts.push_back(
        {x, y + 3 * kTextStep, "Humidity = " + std::to_string(in.cal_humidity), viewer_colour::black});
}

// One side of the walk over the counts in `draw_graphs`: the curve of one direction drawn away from the
// zero-flow line (up for expiration, down for inspiration) with its figures.
struct Side {
    bool expiratory;
    const std::array<double, kMaxCoefficients>& c;
    const ContinuationRecord& record;
    bool continuation_in_use;
    // For expiration this is the fixed 330, and for inspiration the viewer's sample rate.
    long double vol_rate_1;  // divisor of the volume resolution at 1 L/s
    long double plot_rate;   // divisor of the plotted volume resolution
    SideFigures& figures;
    const core::UiTexts& texts;
    // Once a count's flow exceeds 20 L/s, the side stops, so no later counts are plotted or
    // figured.
    bool active = true;  // the previous count's flow was at most 20 L/s
};

void side_step(CurveDrawing& d, Side& s, int k, int column) {
    using namespace viewer_colour;
    if (!s.active) return;
    // Rows grow downward, so -1 puts expiratory flow above the zero-flow line, 10 pixels per L/s.
    const int direction = s.expiratory ? -1 : 1;
    const auto row = [&](long double flow, int& y) {
        return pixel(kViewerZeroFlowY + direction * 10 * flow, y);
    };

    // The blue curve: c1..c5 for expiration, c1..c8 for inspiration.
    long double flow = s.expiratory ? polynomial5(s.c, k) : polynomial8(s.c, k);
    int y = 0;
    if (row(flow, y) && inside_plot_rows(y)) d.points.push_back({column, y, blue});
    if (s.continuation_in_use) {
        // The marker is a red vertical line, running from row 20 to the zero-flow line for
        // expiration and from there to row 480 for inspiration.
        if (k == s.record.marker) {
            s.figures.marker_label = (s.expiratory ? "Exp x: " : "Ins x: ") + std::to_string(k);
            d.lines.push_back({column, s.expiratory ? 20 : kViewerZeroFlowY, column,
                               s.expiratory ? kViewerZeroFlowY : 480, red});
        }
        // Past x2 the figures and the stop test use the straight continuation, but the blue point
        // above was already plotted from the polynomial.
        if (k > s.record.x2) flow = s.record.flow_at(k);
    }
    const long double counts = kCountsPerUnit * k;
    // The resolution comes from the eight-coefficient polynomial in both directions, not from the
    // continuation, and is divided by the count in converter units (4·k).
    const long double r = polynomial8(s.c, k) / counts;
    if (flow <= 1) {
        // Overwritten at every count whose flow is at most 1 L/s, negative ones included, so the
        // text left is the one from the last such count before the side stops.
        s.figures.flow_resolution_1 = s.texts.txt_flow_resolution_1l_s + ": " + fixed(r, kFigureDecimals);
        s.figures.vol_resolution_1 =
            s.texts.txt_vol_resolution_1l_s + ": " + fixed(r / s.vol_rate_1 * 1000, kFigureDecimals);
    }
    // Zero flow is skipped because the resistance below divides by it.
    if (flow <= 20 && flow != 0) {
        s.figures.flow_label = (s.expiratory ? s.texts.txt_ef : s.texts.txt_if) + ": " +
                               fixed(flow, kFlowDecimals) + " : " + std::to_string(4 * k);
        if (flow > 0 && flow <= 10) {
            s.figures.flow_resolution_10 =
                s.texts.txt_flow_resolution_10l_s + ": " + fixed(r, kFigureDecimals);
            s.figures.vol_resolution_10 = s.texts.txt_vol_resolution_10l_s + ": " +
                                          fixed(r / kResolutionVolumeRate * 1000, kFigureDecimals);
        }
        int x = 0;
        if (row(flow, y) && inside_plot_rows(y)) {
            // The red and green points share the flow row: red by flow resolution, green by volume
            // resolution at the plot rate.
            if (pixel(10000 * r + 40, x)) d.points.push_back({x, y, red});
            if (pixel(r / s.plot_rate * 1000000 + 40, x)) d.points.push_back({x, y, green});
        }
        if (flow > 0 && flow <= 1) {
            // Example: k = 25 gives 100 counts and 1 cm H2O; at 0.8 L/s the resistance text reads
            // 1.250 and the fuchsia point lands at x = 1.25·250 + 40, i.e. 352.5, rounded to 353.
            const long double pressure = counts * kPressurePerCount;
            s.figures.resistance = s.texts.txt_flow_resistance + ": " + fixed(pressure / flow, kFlowDecimals);
            if (row(flow, y) && inside_plot_rows(y)) {
                if (pixel(pressure / 2 / flow * 500 + 40, x)) d.points.push_back({x, y, fuchsia});
                if (pixel(pressure * 10 + 40, x)) d.points.push_back({x, y, purple});
            }
        }
    }
    // A NaN flow also fails this test, so it stops the side.
    s.active = flow <= 20;
}

void add_figure_texts(CurveDrawing& d, const SideFigures& f, int y) {
    const std::string* lines[] = {&f.flow_resolution_1, &f.vol_resolution_1, &f.flow_resolution_10,
                                  &f.vol_resolution_10, &f.resistance};
    for (const std::string* line : lines) {
        d.texts.push_back({kCoefficientTextX, y, *line, viewer_colour::black});
        y += kTextStep;
    }
}

}  // namespace

ContinuationRecord find_turning_point(const std::array<double, kMaxCoefficients>& exp_c) {
    return continuation(exp_c, kViewerExpX1, kViewerExpX2);
}

ContinuationRecord ifind_turning_point(const std::array<double, kMaxCoefficients>& ins_c) {
    return continuation(ins_c, kViewerInsX1, kViewerInsX2);
}

CurveDrawing draw_graphs(const CurveViewerInputs& in, const core::UiTexts& texts) {
    CurveDrawing d;
    add_grid(d, texts);
    add_coefficients(d, in, texts);
    add_climate(d, in);

    d.exp_record = find_turning_point(in.exp);
    d.ins_record = ifind_turning_point(in.ins);
    const auto continuation_line = [&](const ContinuationRecord& r, int direction) {
        // Count 500 maps to column 4·500/5 + 40 = 440, the box's right border.
        const auto column = [](int count) { return static_cast<int>(std::lround(4.0 * count / 5)) + 40; };
        const auto y = [&](double flow) {
            int out = 0;
            pixel(kViewerZeroFlowY + direction * 10.0L * flow, out);
            return out;
        };
        const ViewerLine parts[] = {{column(r.x1), y(r.y1), column(r.x2), y(r.y2), viewer_colour::red},
                                    {column(r.x2), y(r.y2), column(r.x_end), y(r.y_end), viewer_colour::red}};
        for (const ViewerLine& part : parts) {
            // Parts that run beyond ±20 L/s are cut at the box rows, and a part wholly outside is
            // dropped.
            if (const auto inside = clipped_to_plot_rows(part)) d.lines.push_back(*inside);
        }
    };
    const bool exp_in_use = d.exp_record.found && in.exp_use_extrapolation;
    const bool ins_in_use = d.ins_record.found && in.insp_use_extrapolation;
    if (exp_in_use) continuation_line(d.exp_record, -1);
    if (ins_in_use) continuation_line(d.ins_record, 1);

    // A missing or non-positive sample rate is taken as 335.
    const long double rate = in.sample_rate > 0 ? in.sample_rate : 335;
    Side exp{true, in.exp, d.exp_record, exp_in_use, kResolutionVolumeRate, rate, d.exp, texts};
    Side ins{false, in.ins, d.ins_record, ins_in_use, rate, rate, d.ins, texts};
    // Both sides step on the same count in turn, so their points share each column.
    for (int k = 1; k <= kViewerEndCount; ++k) {
        const int column = static_cast<int>(std::lround(4.0 * k / 5)) + 40;
        side_step(d, exp, k, column);
        side_step(d, ins, k, column);
    }
    // 9 rows below the block's y clears the title and the eight coefficients, plus a 4-pixel gap.
    add_figure_texts(d, d.exp, kExpBlockY + 9 * kTextStep + 4);
    add_figure_texts(d, d.ins, kInsBlockY + 9 * kTextStep + 4);
    return d;
}

CurveViewerInputs curve_viewer_inputs(const CalibrationState& state) {
    CurveViewerInputs in;
    in.exp = working_coefficients(state, Direction::expiratory);
    in.ins = working_coefficients(state, Direction::inspiratory);
    // Only the value 1 turns a continuation on; climate figures and sample rate keep their
    // defaults.
    in.exp_use_extrapolation = state.exp_use_extrapolation == 1;
    in.insp_use_extrapolation = state.insp_use_extrapolation == 1;
    return in;
}

std::string linear_note(bool exp_use_extrapolation, bool exp_turning_found) {
    // The bracket holds the switch and the found flag as digits, for example "[10]" when the
    // switch is on and no continuation was found.
    return std::string("Using linear for high flows where necessary [") +
           (exp_use_extrapolation ? "1" : "0") + (exp_turning_found ? "1" : "0") + "]";
}

std::string curve_text(const std::array<double, kMaxCoefficients>& exp_c) {
    std::string text;
    for (int k = 1; k <= kCurveFileLines; ++k) {
        // Flows start at count 1, one per line with CR LF endings, from c1..c5 only and without
        // the straight continuation.
        text += core::format_general(static_cast<double>(polynomial5(exp_c, k)));
        text += "\r\n";
    }
    return text;
}

std::optional<std::string> export_curve(const std::filesystem::path& data_folder,
                                        const std::array<double, kMaxCoefficients>& exp_c) {
    const std::string text = curve_text(exp_c);
    // Replaces the curve file whole in the data folder and returns the error text, or nothing.
    return core::write_file_atomically(data_folder / kCurveFileName,
                                       std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace spiro::calibration
