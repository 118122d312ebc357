/*
 * Each tick first checks that the program is not closing, that automatic presses are on, and that
 * both done flags of the live feedback are 1. It then presses End and Accept, guided by the
 * testing state's `auto_test_ended` and `auto_test_accepted`, which this code only reads. Save is
 * pressed once when the count reaches the mode's stroke total, and Start is pressed while strokes
 * remain.
 */
#include "workstation/stroke_automation.h"

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "testing/testing_state.h"
#include "testing/toolbar_texts.h"
#include "workstation/recording_workflow.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace {
template <class F>
void press(const F& button, platform::TimeService& time) {
    if (button) button();
    // Events are processed even when the button is empty, so that work a press queued runs before
    // the next flags are read.
    time.process_events();
}
}  // namespace

void stroke_automation_tick(Workstation& ws, const StrokeButtons& buttons, platform::TimeService& time) {
    const device::LiveFeedbackState& live = ws.device->acquisition.live;
    if (ws.core->app_closing == 1 || ws.settings->auto_button_press == 0) return;
    if (live.auto_exp_done != 1 || live.auto_insp_done != 1) return;

    testing::TestingState& t = ws.testing;
    // These are two separate checks rather than one with an else: if End's event processing set
    // `auto_test_ended`, Accept follows in the same tick.
    if (t.auto_test_ended == 0) press(buttons.end, time);
    if (t.auto_test_ended == 1 && t.auto_test_accepted == 0) press(buttons.accept, time);

    const core::WorkMode mode = ws.core->store.work_mode;
    const std::int32_t count = ws.session->test_count;
    const bool full = mode == core::WorkMode::full_calibration;
    const bool quick = mode == core::WorkMode::quick_calibration;
    if (((full && count == kFullCalibrationStrokes) || (quick && count == kQuickCalibrationStrokes)) &&
        t.auto_saved == 0) {
        // The flag is set before pressing because ticks may run inside Save's event processing.
        // Without it, those nested ticks would press Save again.
        t.auto_saved = 1;
        press(buttons.save, time);
    }
    // Save may have changed the mode and the count: read them again.
    const core::WorkMode mode_now = ws.core->store.work_mode;
    const std::int32_t count_now = ws.session->test_count;
    // Start needs an accepted test and a count still below the mode's total, so the stroke that
    // reached the total starts nothing.
    if (mode_now == core::WorkMode::full_calibration && t.auto_test_accepted == 1 &&
        count_now < kFullCalibrationStrokes)
        press(buttons.start, time);
    if (mode_now == core::WorkMode::quick_calibration && t.auto_test_accepted == 1 &&
        count_now < kQuickCalibrationStrokes)
        press(buttons.start, time);
}

}  // namespace spiro::workstation
