#include "report/normal_range_bars.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "report/colours.h"
#include "report/graph_geometry.h"
#include "report/page_layout.h"
#include "report/page_model.h"

namespace spiro::report {

namespace {

constexpr std::int32_t kBarsThinPen = 10;
constexpr std::int32_t kThickRowLinePen = 20;
constexpr std::int32_t kDotDiameter = 200;

// The positions that differ between the two layouts; x values are counted from L, y values are for row 1.
struct BarLayout {
    std::int32_t bar_dx;  // X(v) = L + bar_dx + ⌊scale v⌉
    std::int32_t dot_dx;  // D(v) = L + dot_dx + ⌊scale v⌉
    double scale;         // report units per percent
    std::int32_t bar_top, bar_bottom;
    std::int32_t cap_top, cap_bottom;
    double overflow_percent;  // a value at or above it shows ">>"
    std::int32_t overflow_dx, overflow_y;
    double end_percent;  // the band's end: a bar reaching beyond it is drawn up to it
};

// The wide layout's band runs from 0 % at L + 8300 to its scale's 200 % at L + 14300, short of the limits
// column at L + 14500; a bar to an upper limit above 200 % stops there instead of running over the lower
// limit's figures.
constexpr BarLayout kWide{8300, 8310, 30, 22630, 22740, 22640, 22750, 190, 13910, 22590, 200};

// The narrow layout shares the limits column (lower limits at L + 14500, upper ones at L + 17300) with its
// band, so the band lies between the two: from 0 % where the widest lower limit at 9 points ends ("100.00",
// or a smaller value padded to the same width, 968 units) to 150 % at 10 units a percent, its ">>" where
// 144.5 % stands, so that the mark (371 units at 9 points) ends before the upper limit starts.
constexpr std::int32_t kNarrowBandDx = table_layout::kLowerDx + 970;
constexpr double kNarrowScale = 10;
constexpr BarLayout kNarrow{kNarrowBandDx,
                            kNarrowBandDx + 10,
                            kNarrowScale,
                            22610,
                            22740,
                            22610,
                            22750,
                            150,
                            kNarrowBandDx + static_cast<std::int32_t>(144.5 * kNarrowScale),
                            22565,
                            150};
constexpr std::int32_t kDotTop = 22590;

struct Percentages {
    double lo, hi, pre, post;
};

Percentages percentages(const NormalBarRow& v) {
    const double p = v.predicted == 0 ? 1 : v.predicted;
    Percentages r{v.lower / p * 100, v.upper / p * 100, v.pre / p * 100, v.post / p * 100};
    if (std::isnan(r.lo) || r.lo < 0) r.lo = 0;
    if (r.hi == 0) r.hi = 200 - r.lo;  // a range symmetric about 100 %
    return r;
}

// The wide layout's percent scale above the bars and the table's row lines, the same on every call.
void draw_scale_and_rows(Canvas& canvas, const Rect& page, std::int32_t row_height) {
    const std::int32_t l = left_edge(page);
    const std::int32_t r = right_edge(page);
    for (std::int32_t i = 1; i <= 10; ++i) {
        const std::int32_t x = l + 8100 + 600 * i - (i >= 5 ? 100 : 0);
        canvas.text_out(x, 22200, std::to_string(20 * i));
        canvas.move_to(l + 8300 + 600 * i, 22500);
        canvas.line_to(l + 8300 + 600 * i, 22550);
    }
    for (std::int32_t i = 1; i <= 16; ++i) {
        const std::int32_t y = 22200 + row_height * i;
        if (i == 16) {
            canvas.move_to(l, y);
            canvas.line_to(r - canvas.pen.width, y);
            continue;
        }
        canvas.move_to(l + 8500, y);
        canvas.line_to(l + 14500, y);
        if (i == 7 || i == 12) {
            canvas.pen.width = kThickRowLinePen;
            canvas.move_to(l, y);
            canvas.line_to(r - canvas.pen.width, y);
            canvas.pen.width = kBarsThinPen;
        }
    }
}

void draw_dot(Canvas& canvas, const BarLayout& layout, std::int32_t l, std::int32_t offset, double percent,
              Colour colour, std::uint8_t monochrome) {
    canvas.pen.colour = ink(colour, monochrome);
    canvas.brush = Brush{ink(colour, monochrome), false};
    if (percent >= layout.overflow_percent) {
        canvas.brush.hollow = true;
        canvas.font.colour = colour;  // the overflow mark keeps its colour in monochrome
        canvas.text_out(l + layout.overflow_dx, layout.overflow_y + offset, ">>");
        return;
    }
    const std::int32_t centre = l + layout.dot_dx + round_half_up(layout.scale * percent);
    canvas.ellipse({centre - kDotDiameter / 2, kDotTop + offset, centre + kDotDiameter / 2,
                    kDotTop + kDotDiameter + offset});
}

void draw_bar(Canvas& canvas, const ReportInput& input, const Rect& page, const NormalBarRow& values,
              const BarLayout& layout, bool with_scale) {
    const std::uint8_t monochrome = input.settings->monochrome;
    const std::int32_t row_height = input.report.report_row_height;
    const std::int32_t l = left_edge(page);
    const std::int32_t o = row_height * (values.row - 1);

    canvas.font = report_font(input.report, 9, false, kBlack);
    canvas.pen = Pen{kBlack, kBarsThinPen, PenStyle::solid};
    if (with_scale) draw_scale_and_rows(canvas, page, row_height);

    const Percentages p = percentages(values);
    canvas.pen = Pen{ink(kLime, monochrome), kBarsThinPen, PenStyle::solid};
    if (p.hi > 0 && p.lo > 0) {
        canvas.brush = Brush{ink(kLime, monochrome), false};
        const auto x = [&](double v) {
            return l + layout.bar_dx + round_half_up(layout.scale * std::min(v, layout.end_percent));
        };
        canvas.fill_rect({x(p.lo), layout.bar_top + o, x(p.hi), layout.bar_bottom + o});
        canvas.ellipse({x(p.lo) - 40, layout.cap_top + o, x(p.lo) + 50, layout.cap_bottom + o});
        canvas.ellipse({x(p.hi) - 50, layout.cap_top + o, x(p.hi) + 50, layout.cap_bottom + o});
    }
    if (input.session->best_pre_test > 0) draw_dot(canvas, layout, l, o, p.pre, kBlue, monochrome);
    if (input.session->best_post_test > 0) draw_dot(canvas, layout, l, o, p.post, kMaroon, monochrome);

    canvas.font.colour = kBlack;
    canvas.brush = Brush{kWhite, true};
    canvas.pen.width = kBarsThinPen;
}

}  // namespace

void draw_normal_bar(Canvas& canvas, const ReportInput& input, const Rect& page, const NormalBarRow& values) {
    draw_bar(canvas, input, page, values, kWide, true);
}

void draw_normal_bar_narrow(Canvas& canvas, const ReportInput& input, const Rect& page,
                            const NormalBarRow& values) {
    draw_bar(canvas, input, page, values, kNarrow, false);
}

}  // namespace spiro::report
