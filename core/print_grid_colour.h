#pragma once
// The colours of the settings window's "Print Grid Color" box, in list order: `grid_colour` is the position
// of the chosen colour in this list. The report draws its graph grids in it; the settings window lists it.
#include <cstdint>

namespace spiro::core {

// A colour by its red, green and blue components.
struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(const RgbColour&, const RgbColour&) = default;
};

inline constexpr int kPrintGridColourCount = 20;

// The colour at list position `index`: 0 black, 1 maroon, 2 green, 3 olive, 4 navy, 5 purple, 6 teal, 7 gray,
// 8 silver, 9 red, 10 lime, 11 yellow, 12 blue, 13 fuchsia, 14 aqua, 15 white, 16 money green, 17 sky blue,
// 18 cream, 19 medium gray. A position outside the list (a box without a selection) gives black, so a grid
// is always visible.
RgbColour print_grid_colour(std::int32_t index);

}  // namespace spiro::core
