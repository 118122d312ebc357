#pragma once
// "Update" of the calibration-curve viewer and of the lookup-table editor: the loaded consultation read
// again and re-analysed with the present calibration, then its curves redrawn and the values window shown.
#include <functional>

#include "ui/core/window_context.h"

namespace spiro::calibration {

// The main window's and the values window's part, which the program connects.
struct ReanalysisHooks {
    std::function<void()> redraw_main_graph;  // every selected curve drawn again
    std::function<void()> show_values;        // the values window shown and filled from the store
};

// Runs the re-analysis; its message (no consultation loaded, or a file that cannot be read) is shown as an
// Error and nothing else happens. While a test is being recorded it refuses; over tests recorded and not
// saved it asks first. True when the consultation was re-analysed.
bool reanalyse_and_show(core::WindowContext& context, const ReanalysisHooks& hooks);

}  // namespace spiro::calibration
