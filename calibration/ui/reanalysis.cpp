#include "calibration/ui/reanalysis.h"

#include "workstation/calibration_viewer_operations.h"

namespace spiro::calibration {

// Re-analyses the loaded consultation. On failure it shows the message and returns false without
// redrawing; otherwise it calls whichever hooks are set, the main graph before the values.
bool reanalyse_and_show(core::WindowContext& context, const ReanalysisHooks& hooks) {
    const workstation::Reanalysis result = workstation::reanalyse_loaded_consultation(context.workstation);
    if (!result.done) {
        context.messages.error(result.message);
        return false;
    }
    if (hooks.redraw_main_graph) hooks.redraw_main_graph();
    if (hooks.show_values) hooks.show_values();
    return true;
}

}  // namespace spiro::calibration
