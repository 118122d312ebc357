// What the Workstation keeps about windows, changed by the actions alone: the About window's one automatic
// showing once its gate is open, the toolbar's window toggles, and the remembered window positions.
#include "workstation/window_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/core_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

TEST(WindowState, TheAboutWindowIsShownAutomaticallyOnceAndOnlyAfterItExists) {
    auto owned = std::make_unique<Workstation>();
    Workstation& ws = *owned;
    EXPECT_FALSE(take_automatic_about_showing(ws));  // the window does not exist yet
    EXPECT_EQ(ws.core->about_shown, 0);
    about_window_created(ws);
    EXPECT_TRUE(take_automatic_about_showing(ws));
    EXPECT_EQ(ws.core->about_shown, 1);
    EXPECT_FALSE(take_automatic_about_showing(ws));
}

TEST(WindowState, EachToolbarButtonTogglesItsOwnWindowAndAHidingClearsIt) {
    auto owned = std::make_unique<Workstation>();
    Workstation& ws = *owned;
    const testing::TestingState& t = ws.testing;
    EXPECT_TRUE(toggle_window_shown(ws, ToggledWindow::volume_time));
    EXPECT_TRUE(t.vt_window_shown);
    EXPECT_FALSE(t.qc_window_shown);
    EXPECT_TRUE(toggle_window_shown(ws, ToggledWindow::quality_control));
    EXPECT_FALSE(toggle_window_shown(ws, ToggledWindow::volume_time));  // the second press hides it
    EXPECT_FALSE(t.vt_window_shown);
    EXPECT_TRUE(t.qc_window_shown);

    window_hidden(ws, ToggledWindow::quality_control);  // closed by its title bar
    EXPECT_FALSE(t.qc_window_shown);
    EXPECT_TRUE(toggle_window_shown(ws, ToggledWindow::quality_control));  // the next press shows it again
}

TEST(WindowState, APositionIsRememberedInItsSlotOnly) {
    auto owned = std::make_unique<Workstation>();
    Workstation& ws = *owned;
    const auto left_before = ws.core->window_left;
    const auto top_before = ws.core->window_top;
    remember_window_position(ws, -1, 11, 12);                      // a window without a slot
    remember_window_position(ws, core::kWindowSlotCount, 13, 14);  // one past the last slot
    EXPECT_EQ(ws.core->window_left, left_before);
    EXPECT_EQ(ws.core->window_top, top_before);

    remember_window_position(ws, 0, 21, 22);
    remember_window_position(ws, core::kWindowSlotCount - 1, 31, 32);
    EXPECT_EQ(ws.core->window_left[0], 21);
    EXPECT_EQ(ws.core->window_top[0], 22);
    EXPECT_EQ(ws.core->window_left[core::kWindowSlotCount - 1], 31);
    EXPECT_EQ(ws.core->window_top[core::kWindowSlotCount - 1], 32);
    EXPECT_EQ(ws.core->window_left[1], left_before[1]);
}

}  // namespace
}  // namespace spiro::workstation
