#include "core/print_grid_colour.h"

#include <array>

namespace spiro::core {

namespace {

constexpr std::array<RgbColour, kPrintGridColourCount> kColours = {{
    {0, 0, 0},        // black
    {128, 0, 0},      // maroon
    {0, 128, 0},      // green
    {128, 128, 0},    // olive
    {0, 0, 128},      // navy
    {128, 0, 128},    // purple
    {0, 128, 128},    // teal
    {128, 128, 128},  // gray
    {192, 192, 192},  // silver
    {255, 0, 0},      // red
    {0, 255, 0},      // lime
    {255, 255, 0},    // yellow
    {0, 0, 255},      // blue
    {255, 0, 255},    // fuchsia
    {0, 255, 255},    // aqua
    {255, 255, 255},  // white
    {192, 220, 192},  // money green
    {166, 202, 240},  // sky blue
    {255, 251, 240},  // cream
    {160, 160, 164},  // medium gray
}};

}  // namespace

RgbColour print_grid_colour(std::int32_t index) {
    if (index < 0 || index >= kPrintGridColourCount) return kColours[0];
    return kColours[static_cast<std::size_t>(index)];
}

}  // namespace spiro::core
