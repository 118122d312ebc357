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

// `light`: the scheme colour_inverted; `font`: the report font name; `scale`: the main graph's window
// units, which size the headings' font as on the main graph.
void draw_composite_grid(platform::Surface& volume_time_surface, platform::Surface& volume_time_background,
                         bool light, const std::string& font, const GraphScale& scale,
                         const core::UiTexts& texts);

}  // namespace spiro::testing
