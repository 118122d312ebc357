/*
 * A re-analysis runs only after a risk check. A running test refuses with a warning, and unsaved
 * tests need a yes. A failed re-analysis shows its message as an Error; a successful one calls
 * each set hook, redrawing the main graph before showing values.
 */
#include "ui/calibration/reanalysis.h"

#include "workstation/calibration_viewer_operations.h"

namespace spiro::calibration {

bool reanalyse_and_show(core::WindowContext& context, const ReanalysisHooks& hooks) {
    switch (workstation::reanalysis_risk(context.workstation)) {
        case workstation::ReanalysisRisk::test_running:
            context.messages.warning(workstation::kTestBeingRecorded);
            return false;
        case workstation::ReanalysisRisk::unsaved_tests:
            if (!context.messages.ask_yes_no(platform::MessageKind::Warning,
                                             workstation::kDiscardUnsavedTests))
                return false;
            break;
        case workstation::ReanalysisRisk::none:
            break;
    }
    // The risk check above has passed, or the user agreed, before anything is re-read.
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
