#include "workstation/calibration_mode.h"

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/device_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

void clear_stroke_automation(Workstation& ws) {
    // The sequencer acts only once both done flags are set, which only the acquisition of a stroke does.
    ws.device->acquisition.live.reset_stroke_automation();
}

bool leave_calibration(Workstation& ws) {
    core::WorkMode& mode = ws.core->store.work_mode;
    testing::TestingState& t = ws.testing;
    const bool run_mode = core::is_calibration_run(mode) || mode == core::WorkMode::calibration_check;
    if (!run_mode && !t.calibration_analysed) return false;
    const bool emptied = ws.session->test_count == 0;
    mode = emptied ? core::WorkMode::testing : core::WorkMode::recall;
    // Once the store no longer holds the run's strokes, nothing of the run is shown any more.
    if (emptied) t.calibration_analysed = false;
    clear_stroke_automation(ws);
    return true;
}

bool keep_run_for_repeat(Workstation& ws, core::WorkMode run_mode) {
    core::WorkMode& mode = ws.core->store.work_mode;
    const bool changed = mode != run_mode;
    mode = run_mode;
    // As a run starts (End and Clear), but with its strokes recorded: Start comes back with Clear.
    core::ToolbarState& bar = ws.testing->toolbar;
    bar.start_enabled = bar.save_enabled = bar.accept_enabled = bar.reject_enabled = 0;
    bar.end_test_enabled = bar.clear_enabled = 1;
    clear_stroke_automation(ws);
    return changed;
}

}  // namespace spiro::workstation
