#include "ui/testing/quality_panel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "core/core_state.h"
#include "core/store_units.h"
#include "report/report_state.h"
#include "testing/aligned_number_text.h"
#include "testing/quality_criteria.h"
#include "workstation/main_graph_actions.h"
#include "workstation/workstation.h"

namespace spiro::testing {

namespace {

using platform::PenStyle;

constexpr int kFallbackRate = 335;
constexpr int kOriginX = 25, kOriginY = 250;
constexpr double kSecondScale = 1.235;        // time axis stretch: one second is 40 * 1.235 pixels
constexpr double kVolumeScale = 0.67 * 1.37;  // one volume unit (1/30 L)
constexpr int kTableX = 100, kTableY = -15;   // the table's origin
constexpr int kRowStep = 20;
constexpr int kLabelFontHeight = 16;
constexpr int kPanelFontHeight = 10, kPanelFontWidth = 4, kPanelFontWeight = 14;
// The repeatability panel's area in window units: the rows and triangles (y 10 to 80) and the grade line
// (x 310 to 590), the two rectangles the main graph shows after drawing.
constexpr int kPanelLeft = 300, kPanelRight = 590, kPanelBottom = 80;

int round_half_up(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

void draw_path(platform::Surface& surface, const PenPath& path) {
    for (const PenStep& p : path) {
        if (p.draw) {
            surface.line_to(p.x, p.y);
        } else {
            surface.move_to(p.x, p.y);
        }
    }
}

}  // namespace

void draw_trial_quality(workstation::Workstation& ws, platform::Surface& vt, int test, int curve_index,
                        std::uint32_t colour) {
    const core::ses& s = ws.session;
    if (!vt.has_size() || test < 1 || static_cast<std::size_t>(test) >= s.tests.size()) return;
    const core::test_record& t = s.test(test);
    if (curve_index < 1 || curve_index > t.curve_count ||
        static_cast<std::size_t>(curve_index) >= t.curves.size())
        return;
    const core::curve& c = t.curves[static_cast<std::size_t>(curve_index)];
    // The live volume-time position doubles as the table's origin until Start sets it again.
    workstation::place_trial_quality_table(ws, kTableX, kTableY);
    const std::int32_t session_rate = workstation::session_sample_rate(ws);
    const double rate = session_rate > 0 ? session_rate : kFallbackRate;
    const bool light = ws.core->colour_inverted == 1;

    // The curve from (25, 250), the last second of the trial in green.
    const int first = c.start_index;
    const int last = std::min<int>(c.end_index, static_cast<int>(t.vol_flow.size()) - 1);
    if (first >= 0 && first <= last) {
        const double v0 = t.vol_flow[static_cast<std::size_t>(first)].volume;
        // Drawn as two paths, in the test's colour and then in green, each thinned to a few points per
        // pixel column (the same pixels as a line per sample, with a fraction of the lines at 1000 Hz).
        PenPath plain{{false, kOriginX, kOriginY}}, green;
        for (int i = first; i <= last; ++i) {
            const double v = t.vol_flow[static_cast<std::size_t>(i)].volume;
            const PenStep step{true, round_half_up(kOriginX + (i - first) * 40.0 / rate * kSecondScale),
                               round_half_up(kOriginY - (v - v0) * kVolumeScale)};
            if (green.empty() && i > c.end_index - rate) {
                const PenStep& from = plain.back();
                green.push_back({false, from.x, from.y});
            }
            (green.empty() ? plain : green).push_back(step);
        }
        vt.set_pen(PenStyle::solid, 1, colour);
        draw_path(vt, thin_to_columns(plain));
        if (!green.empty()) {
            vt.set_pen(PenStyle::solid, 1, kQualityGreen);
            draw_path(vt, thin_to_columns(green));
        }
    }

    // The back-extrapolation marks.
    vt.set_pen(PenStyle::solid, 1, kQualityGreen);
    vt.move_to(kOriginX, kOriginY - round_half_up(core::units_from_litres(c.bev) * 1.235));
    vt.line_to(100, kOriginY - round_half_up(core::units_from_litres(c.bev) * 1.37));
    const double a = c.slope_angle / 57.295;
    vt.move_to(kOriginX + round_half_up(c.slope_x * 40 / rate), kOriginY - round_half_up(c.slope_y * 0.67));
    vt.line_to(kOriginX + round_half_up((std::cos(a) * 300 + c.slope_x) * 40 / rate),
               kOriginY - round_half_up(std::sin(a) * 300 * 0.67));

    // The table: labels, colons, values in the phase column, limits.
    const auto rows = quality_rows(c, s.age, s.sample_rate, ws.texts);
    int value_x = -1;
    if (colour == kQualityAqua || colour == kQualityBlue) value_x = kTableX + 555;
    if (colour == kQualityFuchsia || colour == kQualityMaroon) value_x = kTableX + 605;
    vt.set_font(ws.report->report_font_name, 0, kLabelFontHeight, 400);
    vt.set_transparent_text(true);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QualityRow& row = rows[r];
        const int y = kTableY + 50 + kRowStep * static_cast<int>(r);
        vt.set_text_colour(light ? 0x000000 : 0xFFFFFF);
        vt.text_out(kTableX + 460, y, row.label);
        vt.text_out(kTableX + 550, y, ":");
        if (value_x >= 0 && row.shown) {
            vt.set_text_colour(row.passes ? colour : kQualityRed);
            vt.text_out(value_x, y,
                        row.decimals == 4 ? aligned_fixed4(row.value) : aligned_fixed2(row.value));
        }
        if (!row.limit.empty()) {
            vt.set_text_colour(kQualityGreen);
            vt.text_out(kTableX + 655, y, row.limit);
        }
    }
}

void draw_grade_panel(const workstation::Workstation& ws, platform::Surface& surface,
                      const platform::Surface& back, const GraphScale& s, const SessionGrades& grades) {
    if (!surface.has_size()) return;
    const bool light = ws.core->colour_inverted == 1;
    // The whole panel is restored before anything is drawn: every row (the last, at y 65, reaches below 75
    // with its triangle) and the grade line, so that no text of an earlier call shows through a new one.
    const int left = s.px(kPanelLeft);
    surface.copy_rect(left, 0, s.px(kPanelRight) - left, s.py(kPanelBottom), back, left, 0);
    surface.set_font(ws.report->report_font_name, s.px(kPanelFontWidth), s.py(kPanelFontHeight),
                     kPanelFontWeight);
    surface.set_transparent_text(true);
    const std::uint32_t pre = light ? kQualityBlue : kQualityAqua;
    for (std::size_t i = 0; i < grades.rows.size(); ++i) {
        const RepeatabilityRow& row = grades.rows[i];
        const std::uint32_t phase = row.post ? kQualityFuchsia : pre;
        const int y = 20 + 15 * static_cast<int>(i);
        // One triangle per row, its base 10 units below the row's top.
        const int h = static_cast<int>((y + 10) * s.y);
        const int apex = static_cast<int>((y + 2) * s.y);
        surface.set_pen(PenStyle::solid, 1, phase);
        surface.move_to(s.px(370), h);
        surface.line_to(s.px(378), h);
        surface.line_to(s.px(374), apex);
        surface.line_to(s.px(370), h);
        surface.set_text_colour(phase);
        surface.text_out(s.px(380), s.py(y), row.label);
        surface.set_text_colour(row.red ? kQualityRed : phase);
        surface.text_out(s.px(461), s.py(y), row.value_text);
    }
    if (grades.grade_line) {
        surface.set_text_colour(light ? kQualityGreen : kQualityLime);
        surface.text_out(s.px(310), s.py(5), *grades.grade_line);
    }
}

}  // namespace spiro::testing
