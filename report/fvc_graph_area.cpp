// The FVC page's graph area (the flow-volume and comparison graphs, the trial tiles, the flow-time inset
// and tilt chart's labels) and the volume-time graph under it: grids, axes, figures and titles.
#include <string>

#include "core/trimmed_text.h"
#include "report/colours.h"
#include "report/fvc_page.h"
#include "report/fvc_page_parts.h"
#include "report/page_model.h"
#include "report/parameter_table.h"

namespace spiro::report::fvc_page {

using namespace fvc_layout;

namespace {

// The graph area's horizontal line `k` lines below the zero-flow axis (negative: above it).
constexpr std::int32_t flow_line_y(std::int32_t k) {
    // y grows downward, so k = -2 gives kZeroFlowY - 2 × kGridPitchY, the second line above the
    // axis.
    return kZeroFlowY + k * kGridPitchY;
}

// The x of the flow figure `value`, from L: figures of two digits start further left.
constexpr std::int32_t flow_figure_dx(std::int32_t value) {
    return value >= 10 ? kFlowFigureTwoDigitsDx : kFlowFigureDx;
}

std::int32_t tile_column_x(const Context& c, std::size_t column) {
    // The x of the tile column's left end, counted back from R. Column 0's numbers run from 1 to
    // kTileRows, and column 1's continue from kTileRows + 1 (see draw_tile_numbers).
    return c.r - kTileColumnFromR[column];
}

}  // namespace

void draw_graph_grids(const Context& c) {
    Canvas& canvas = c.canvas;
    const Colour grid = grid_colour(c.settings());
    // The grid pen has black_pen's width, so the steps below change only its colour. It is left
    // grid-coloured at the end, so later sections set their own pen.
    canvas.pen = Pen{grid, kGridPenWidth, PenStyle::solid};
    // The volume-time grid, each horizontal line ending in a short black mark at the left.
    for (std::int32_t i = 1; i <= kVolumeTimeSeconds; ++i) {
        // i starts at 1, so the left edge L gets no vertical grid line here.
        const std::int32_t x = c.l + kGridPitchX * i;
        canvas.line(x, kLowerBoxTop, x, kVolumeTimeZeroY);
    }
    for (std::int32_t i = 1; i <= kVolumeTimeLines; ++i) {
        const std::int32_t y = kLowerBoxTop + kGridPitchY * i;
        // The colour is reset on each pass because the previous line's mark left the pen black.
        // The mark is drawn second so that it covers the start of the grid-coloured line.
        canvas.pen.colour = grid;
        canvas.line(c.l, y, c.l + kVolumeTimeLineEndDx, y);
        canvas.pen.colour = kBlack;
        canvas.line(c.l, y, c.l + kVolumeTimeMarkLength, y);
    }
    // The flow-volume and comparison grid; the comparison graph's volume marks on its zero-flow axis.
    for (std::int32_t i = 1; i <= kGridColumns; ++i) {
        const std::int32_t x = c.l + kGridPitchX * i;
        // The column on the flow axis is skipped; draw_flow_axis draws that line in black later.
        if (x == c.l + kFlowAxisDx) continue;
        canvas.pen.colour = grid;
        canvas.line(x, kGridTop, x, kGridBottom);
        // Only columns right of the flow axis, in the comparison graph, get a mark 2 ×
        // kAxisMarkHalf tall, centred on the zero-flow line.
        if (x > c.l + kFlowAxisDx) {
            canvas.pen.colour = kBlack;
            canvas.line(x, kZeroFlowY - kAxisMarkHalf, x, kZeroFlowY + kAxisMarkHalf);
        }
    }
    canvas.pen.colour = grid;
    // k = 0 is included, so the zero-flow line is drawn here too, and
    // draw_zero_flow_axis_and_tile_rows redraws it in black. Every line spans both graphs up to R
    // - kGraphAreaRightFromR.
    for (std::int32_t k = -kFlowLinesAbove; k <= kFlowLinesBelow; ++k) {
        canvas.line(c.l, flow_line_y(k), c.r - kGraphAreaRightFromR, flow_line_y(k));
    }
}

void draw_tile_columns(const Context& c) {
    c.black_pen();
    // Column 1's line stops at kTileRowsBottom, while column 0's runs down to kGridBottom.
    c.canvas.line(tile_column_x(c, 1), kGridTop, tile_column_x(c, 1), kTileRowsBottom);
    c.canvas.line(tile_column_x(c, 0), kGridTop, tile_column_x(c, 0), kGridBottom);
}

void draw_tile_zero_lines(const Context& c) {
    c.black_pen();
    for (std::int32_t row = 0; row < kTileRows; ++row) {
        // One zero-flow line per row in both columns, each kTileWidth long from its column's x.
        const std::int32_t y = tile_zero_y(row);
        c.canvas.line(tile_column_x(c, 1), y, tile_column_x(c, 1) + kTileWidth, y);
        c.canvas.line(tile_column_x(c, 0), y, tile_column_x(c, 0) + kTileWidth, y);
    }
}

void draw_volume_and_time_figures(const Context& c) {
    Canvas& canvas = c.canvas;
    c.bold(9);
    for (std::int32_t i = 1; i <= kVolumeFigures; ++i) {
        const std::string n = std::to_string(i);
        // Figure i is shifted left by kFigureCentring to stand under grid line i. The same figure
        // goes on the flow-volume axis, on the comparison axis kFlowAxisDx to its right, and on
        // the volume-time baseline.
        const std::int32_t x = c.l + kGridPitchX * i - kFigureCentring;
        canvas.text_out(x, kZeroFlowY, n);
        canvas.text_out(x + kFlowAxisDx, kZeroFlowY, n);
        canvas.text_out(x, kVolumeTimeZeroY, n);
    }
    // The units: txt_t for the volume-time graph's time axis, and txt_l for both flow graphs'
    // volume axes, with the comparison graph's at a fixed absolute x.
    canvas.text_out(c.l + kUnitDx, kVolumeTimeZeroY, c.texts().txt_t);
    canvas.text_out(kComparisonUnitX, kZeroFlowY, c.texts().txt_l);
    canvas.text_out(c.l + kUnitDx, kZeroFlowY, c.texts().txt_l);
}

void draw_flow_axis(const Context& c) {
    Canvas& canvas = c.canvas;
    const std::int32_t axis = c.l + kFlowAxisDx;
    c.black_pen();
    // Drawn in black into the gap that draw_graph_grids left at this column.
    canvas.line(axis, kGridTop, axis, kGridBottom);
    for (std::int32_t k = -kFlowLinesAbove; k <= kFlowLinesBelow; ++k) {
        // Each flow line, the zero line included, gets a short mark at L and a mark across the
        // axis reaching kAxisMarkHalf to each side.
        canvas.line(c.l, flow_line_y(k), c.l + kEdgeMarkLength, flow_line_y(k));
        canvas.line(axis - kAxisMarkHalf, flow_line_y(k), axis + kAxisMarkHalf, flow_line_y(k));
    }
}

void draw_drop_seconds(const Context& c) {
    // The font is set directly rather than through bold() because these seconds are kGray, not
    // black.
    c.canvas.font = report_font(c.input.report, 9, true, kGray);
    c.canvas.text_out(c.l + kDropSecondsDx, kDropSecondsY, "0 (s)");
    for (std::int32_t i = 1; i <= kDropSeconds; ++i) {
        // Second i sits kDropSecondsPitch × i below "0 (s)", so the figures count down the
        // volume-time drop.
        c.canvas.text_out(c.l + kDropSecondsDx, kDropSecondsY + kDropSecondsPitch * i, std::to_string(i));
    }
}

void draw_flow_figures(const Context& c) {
    Canvas& canvas = c.canvas;
    c.bold(9);
    // Expiratory flows above the axis, inspiratory flows below it, both without sign.
    for (std::int32_t v = kFlowLinesAbove; v >= 1; --v)
        canvas.text_out(c.l + flow_figure_dx(v), flow_line_y(-v) - kFigureRaise, std::to_string(v));
    // Inspiratory figures are positive like the expiratory ones; only their line index flips sign.
    for (std::int32_t v = 1; v <= kFlowLinesBelow; ++v)
        canvas.text_out(c.l + flow_figure_dx(v), flow_line_y(v) - kFigureRaise, std::to_string(v));
    // The volume figures of the volume-time graph.
    for (std::int32_t i = 1; i <= kVolumeFigures; ++i) {
        // Figure i stands kFigureRaise above the i-th step of kGridPitchY counted up from the
        // volume-time baseline. For example, i = 2 gives kVolumeTimeZeroY - kFigureRaise - 2 ×
        // kGridPitchY.
        canvas.text_out(c.l + kVolumeTimeFigureDx, kVolumeTimeZeroY - kFigureRaise - kGridPitchY * i,
                        std::to_string(i));
    }
    // An absolute point, not counted from L.
    canvas.text_out(kFlowUnitX, kFlowUnitY, "L/s");
}

void draw_zero_flow_axis_and_tile_rows(const Context& c) {
    Canvas& canvas = c.canvas;
    c.black_pen();
    // The black zero-flow line covers the grid-coloured one that draw_graph_grids drew at k = 0.
    canvas.line(c.l, kZeroFlowY, c.r - kGraphAreaRightFromR, kZeroFlowY);
    // Rows run from 0 to kTileRows - 1, so row = kTileRows draws the line under the last row, and
    // row 0's top is not drawn here.
    for (std::int32_t row = 1; row <= kTileRows; ++row) {
        const std::int32_t y = tile_row_top(row);
        // Each line ends one pen width short of R.
        canvas.line(tile_column_x(c, 0), y, c.r - canvas.pen.width, y);
    }
    // The table grid is drawn with the black pen still set.
    draw_table_grid(canvas, c.page);
}

void draw_tile_numbers(const Context& c) {
    c.bold(7);
    for (std::int32_t row = 0; row < kTileRows; ++row) {
        const std::int32_t y = tile_row_top(row);
        c.canvas.text_out(tile_column_x(c, 0) + kTileNumberDx, y, std::to_string(row + 1));
        // The right column's last row gets its number from the line after the loop: "10", at the
        // two-digit offset kTileTwoDigitNumberDx.
        if (row < kTileRows - 1)
            c.canvas.text_out(tile_column_x(c, 1) + kTileNumberDx, y, std::to_string(row + 1 + kTileRows));
    }
    c.canvas.text_out(tile_column_x(c, 1) + kTileTwoDigitNumberDx, tile_row_top(kTileRows - 1), "10");
}

void draw_tile_captions(const Context& c) {
    const core::ses& s = c.session();
    c.bold(7);
    // At most core::kMaxTests captions are drawn; a test count of zero or less draws none.
    for (std::int32_t k = 1; k <= std::min(s.test_count, core::kMaxTests); ++k) {
        const core::test_record& test = s.test(k);
        const Point caption = tile_caption_point(c.page, k);
        // post == 1 writes the Post text, and any other value writes Pre.
        c.canvas.text_out(caption.x, caption.y, test.post == 1 ? c.texts().txt_post : c.texts().txt_pre);
        const Point time = tile_time_point(c.page, k);
        c.canvas.text_out(time.x, time.y, core::trimmed(test.time_text));
    }
}

void draw_titles(const Context& c) {
    Canvas& canvas = c.canvas;
    const core::UiTexts& t = c.texts();
    c.bold(8);
    canvas.text_out(c.l + kFlowVolumeTitleDx, kGraphTitleY, t.txt_flow_vs_volume);
    canvas.text_out(c.l + kComparisonTitleDx, kGraphTitleY, t.txt_comparison);
    canvas.text_out(c.l + kVolumeTimeTitleDx, kVolumeTimeTitleY, t.txt_volume_vs_time);
    // The volume-time graph's volume unit.
    canvas.text_out(c.l + kVolumeTimeUnitDx, kVolumeTimeUnitY, "L");
    canvas.text_out(c.l + kBoxTextDx, kManualReportTitleY, t.txt_manual_report);
    canvas.text_out(c.l + kBoxTextDx, kInterpretationTitleY, t.txt_computer_interpretation);
}

void draw_inset_labels(const Context& c) {
    Canvas& canvas = c.canvas;
    const std::int32_t scale_x = c.l + kInsetDx - kScaleFigureLeft;
    const std::int32_t time_x = c.l + kInsetDx - kTimeFigureLeft;
    c.bold(9);
    // The scale figures carry no sign: 0 at the zero line, 5 and 10 one and two steps up, and 5
    // one step down. Each is raised by kFigureRaise.
    canvas.text_out(scale_x, kInsetZeroY - kFigureRaise, "0");
    canvas.text_out(scale_x, kInsetZeroY - kInsetFlowStep - kFigureRaise, "5");
    canvas.text_out(scale_x, kInsetZeroY - 2 * kInsetFlowStep - kFigureRaise, "10");
    canvas.text_out(scale_x, kInsetZeroY + kInsetFlowStep - kFigureRaise, "5");
    // The inset's flow is in litres per second, as its scale figures are.
    canvas.text_out(c.l + kInsetTitleDx, kInsetTop, "Flow [L/s] vs Time [s]");
    // The time figures count in tens, so i = 3 writes "30" at time_x + 3 × kTimeFigurePitch. Only
    // the first carries "s".
    canvas.text_out(time_x, kInsetBottom, "0s");
    for (std::int32_t i = 1; i <= kTimeFigures; ++i)
        canvas.text_out(time_x + kTimeFigurePitch * i, kInsetBottom, std::to_string(10 * i));
}

void draw_tilt_labels(const Context& c) {
    Canvas& canvas = c.canvas;
    const std::int32_t scale_x = c.l + kTiltDx - kScaleFigureLeft;
    const std::int32_t time_x = c.l + kTiltDx - kTimeFigureLeft;
    const std::int32_t legend_x = c.l + kTiltLegendDx;
    c.bold(7);
    // Each trace gets the same three figures, with 90 at the top and -90 two steps below. The
    // leading spaces pad " 90" and "  0" to the three characters of "-90".
    for (const std::int32_t trace : kTiltTraceY) {
        const std::int32_t top = trace - kTiltFigureTop;
        canvas.text_out(scale_x, top, " 90");
        canvas.text_out(scale_x, top + kTiltFigureStep, "  0");
        canvas.text_out(scale_x, top + 2 * kTiltFigureStep, "-90");
    }
    // Trace 0 is labelled Forward above and Back below; trace 1 is labelled Left above and Right
    // below.
    canvas.text_out(legend_x, kTiltTraceY[0] - kTiltLegendAbove, "Forward");
    canvas.text_out(legend_x, kTiltTraceY[0] + kTiltLegendBelow, "Back");
    canvas.text_out(legend_x, kTiltTraceY[1] - kTiltLegendAbove, "Left");
    canvas.text_out(legend_x, kTiltTraceY[1] + kTiltLegendBelow, "Right");
    // The title and the time figures are at 9 point, and unlike in the inset, every time figure
    // here ends in "s".
    c.bold(9);
    canvas.text_out(c.l + kTiltTitleDx, kInsetTop, "Accelerometer Data");
    canvas.text_out(time_x, kInsetBottom, "0s");
    for (std::int32_t i = 1; i <= kTimeFigures; ++i)
        canvas.text_out(time_x + kTimeFigurePitch * i, kInsetBottom, std::to_string(10 * i) + "s");
}

}  // namespace spiro::report::fvc_page
