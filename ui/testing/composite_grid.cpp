/*
 * Draws the background of the volume-time composite onto one surface in numbered steps (fill, fine
 * grid, axes, headings, scale numbers) and then copies it whole into a second surface.
 * `composite_grid_look` takes the colours, font size and texts beforehand, so the drawing needs
 * only the look.
 */
#include "ui/testing/composite_grid.h"

#include <string>

namespace spiro::testing {

using platform::BrushStyle;
using platform::PenStyle;
using platform::Surface;

namespace {

constexpr int kGridStep = 25;
constexpr int kPlotLeft = 25;
constexpr int kUpperBase = 250;
constexpr int kLowerBase = 500;
constexpr int kScaleFontHeight = 16;
constexpr int kGraphFontWeight = 14;

void line(Surface& s, int x1, int y1, int x2, int y2) {
    s.move_to(x1, y1);
    s.line_to(x2, y2);
}

}  // namespace

CompositeGridLook composite_grid_look(bool light, const std::string& font, const GraphScale& scale,
                                      const core::UiTexts& texts) {
    // The heading size is the graph scale's `px(4)` by `py(10)`.
    return {light, font, scale.px(4), scale.py(10), texts.txt_volume_vs_time, texts.txt_pre, texts.txt_post};
}

void draw_composite_grid(Surface& vt, Surface& vt_back, const CompositeGridLook& look) {
    const bool light = look.light;
    // 1. Size and background.
    vt.set_size(kCompositeWidth, kCompositeHeight);
    vt.set_brush(BrushStyle::solid, light ? 0xF5F5F5 : 0x010101);
    vt.fill_rect(0, 0, kCompositeWidth, kCompositeHeight);

    // 2. Fine grid.
    vt.set_pen(PenStyle::solid, 1, light ? 0xC8C8C8 : 0x202020);
    // Vertical lines run from x 25 to 800 and horizontal lines from y 0 to 500, every 25 pixels;
    // the horizontal ones start at the plot's left edge, x 25.
    for (int x = kGridStep; x <= kCompositeWidth; x += kGridStep) line(vt, x, 0, x, kLowerBase);
    for (int y = 0; y <= kLowerBase; y += kGridStep) line(vt, kPlotLeft, y, kCompositeWidth, y);

    // 3. Axes: the top, the bases of both plots, and the left edge.
    vt.set_pen(PenStyle::solid, 1, light ? 0x646464 : 0xC8C8C8);
    // Drawn after the fine grid, so the axis pen covers the grid lines at y 0, 250 and 500.
    for (const int y : {0, kUpperBase, kLowerBase}) line(vt, kPlotLeft, y, kCompositeWidth, y);
    line(vt, kPlotLeft, 0, kPlotLeft, kLowerBase);

    // 4. Headings in the main graph's font.
    const std::uint32_t text = light ? 0x000000 : 0xFFFFFF;
    vt.set_font(look.font, look.heading_width, look.heading_height, kGraphFontWeight);
    vt.set_transparent_text(true);
    vt.set_text_colour(text);
    // The same heading stands over each plot: at y 22 in the upper one and at y 280, 30 pixels
    // below the upper base, in the lower one.
    vt.text_out(300, 22, look.volume_vs_time);
    vt.text_out(300, 280, look.volume_vs_time);
    vt.set_text_colour(light ? 0x0000FF : 0x00FFFF);
    vt.text_out(650, 10, look.pre);
    vt.set_text_colour(0xFF00FF);
    vt.text_out(700, 10, look.post);

    // 5. Scale numbers: litres on the left of both plots, seconds along both time axes, and the lower
    //    plot's right scale.
    vt.set_font(look.font, 0, kScaleFontHeight, 400);
    vt.set_text_colour(text);
    for (int n = 0; n <= 9; ++n) {
        // Value n sits at 243 - 25n: 0 at y 243, just above the upper base at 250, and 9 at y 18;
        // the lower plot uses the same offsets from 493.
        vt.text_out(10, 243 - 25 * n, std::to_string(n));
        vt.text_out(10, 493 - 25 * n, std::to_string(n));
    }
    // The upper axis has a label every 50 pixels, value i at x 50i + 20, so 1 is at x 70.
    for (int i = 1; i <= 20; ++i) vt.text_out(50 * i + 20, 252, std::to_string(i));
    // The lower axis labels even values every 25 pixels: 2 at x 45 up to 60 at x 770.
    for (int i = 1; i <= 30; ++i) vt.text_out(25 * i + 20, 502, std::to_string(2 * i));
    // The right scale gives 20 to 180 at x 760, 25 pixels apart, matching the left scale's rows.
    for (int i = 1; i <= 9; ++i) vt.text_out(760, 493 - 25 * i, std::to_string(20 * i));
    vt.text_out(760, 400, "l");

    // 6. The clean background.
    vt_back.copy_picture(vt);
}

}  // namespace spiro::testing
