/*
 * Derives the graph grid colour from the settings, forcing black in monochrome.
 */
#include "report/colours.h"

namespace spiro::report {

Colour grid_colour(const core::sett& settings) {
    return ink(core::print_grid_colour(settings.grid_colour), settings.monochrome);
}

}  // namespace spiro::report
