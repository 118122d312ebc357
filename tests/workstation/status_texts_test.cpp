// The status line, the progress bar and the Save button's hint, each set by one action.
#include "workstation/status_texts.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/core_state.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

// show_status_line sets the blue flag to 1 only when its third argument is true, and the
// two-argument call puts it back to 0. set_status_progress clamps the percent to 0..100: -5 shows
// 0, 130 shows 100, and 57 passes unchanged.
TEST(StatusTexts, TheStatusLineIsBlueOnlyWhenAskedAndTheProgressStaysWithinItsBar) {
    auto owned = std::make_unique<Workstation>();
    Workstation& ws = *owned;
    const device::StatusBar& bar = ws.device->link.status_bar;
    show_status_line(ws, "Negotiating with Hardware...", true);
    EXPECT_EQ(bar.static_text3, "Negotiating with Hardware...");
    EXPECT_EQ(bar.static_text3_blue, 1);
    show_status_line(ws, "Test Accepted");
    EXPECT_EQ(bar.static_text3, "Test Accepted");
    EXPECT_EQ(bar.static_text3_blue, 0);

    const struct { int percent, shown; } cases[] = {{-5, 0}, {0, 0}, {57, 57}, {100, 100}, {130, 100}};
    for (const auto& c : cases) {
        set_status_progress(ws, c.percent);
        EXPECT_EQ(bar.progress, c.shown) << c.percent;
    }
}

TEST(StatusTexts, TheSaveHintFollowsTheWorkModeAndACheckKeepsTheHintThereIs) {
    auto owned = std::make_unique<Workstation>();
    Workstation& ws = *owned;
    ws.texts->txt_save_current_test = "Save current test";
    ws.texts->txt_calibrate_and_save = "Calibrate and save";
    // hint refers into the toolbar state, so each check reads whatever the last refresh_save_hint
    // wrote there.
    const std::string& hint = ws.testing->toolbar.save_hint;
    ws.core->store.work_mode = core::WorkMode::quick_calibration;
    refresh_save_hint(ws);
    EXPECT_EQ(hint, "Calibrate and save");
    // save_hint gives calibration_check no text, so refresh_save_hint leaves "Calibrate and save"
    // from the previous mode in place instead of clearing it.
    ws.core->store.work_mode = core::WorkMode::calibration_check;  // no hint of its own
    refresh_save_hint(ws);
    EXPECT_EQ(hint, "Calibrate and save");
    ws.core->store.work_mode = core::WorkMode::recall;
    refresh_save_hint(ws);
    EXPECT_EQ(hint, "Save current test");
}

}  // namespace
}  // namespace spiro::workstation
