#pragma once
// The background of the volume-time composite (800 x 520 pixels): a fine grid every 25 pixels, the axes of
// the upper plot (a trial, base at y 250) and the lower plot (the whole test, base at y 500), headings and
// scale numbers. Drawn on `volume_time_surface`, then copied whole into `volume_time_background`, from which
// the composite is restored before each redraw.
#include <string>

#include "core/ui_texts.h"
#include "testing/graph_geometry.h"
#include "ui/platform/surface.h"

namespace spiro::testing {

// What the grid is drawn with, taken when the main graph's grid is drawn: the composite's pictures may be
// made later (when first drawn on or shown) and still look as they would have then.
struct CompositeGridLook {
    bool light = false;  // the scheme colour_inverted
    std::string font;    // the report font's name
    // The headings' font size in pixels: the main graph's, from its window units.
    int heading_width = 0, heading_height = 0;
    std::string volume_vs_time, pre, post;  // the headings' texts (Windows-1252)
};

CompositeGridLook composite_grid_look(bool light, const std::string& font, const GraphScale& scale,
                                      const core::UiTexts& texts);

void draw_composite_grid(platform::Surface& volume_time_surface, platform::Surface& volume_time_background,
                         const CompositeGridLook& look);

}  // namespace spiro::testing
