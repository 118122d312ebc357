// The toolbar shows its state again ten times a second, setting only what changed: each showing must still
// leave every button as the state says, also after the button was changed by other means in between.
#include "ui/testing/toolbar_panel.h"

#include <gtest/gtest.h>

#include <QToolButton>

#include "support/window_test.h"

namespace spiro::testing {
namespace {

using B = core::ToolbarButton;

class ToolbarPanelTest : public ::testing::Test, protected test::WindowTestApplication {};

TEST_F(ToolbarPanelTest, EveryShowingLeavesTheButtonsAsTheStateSays) {
    ToolbarPanel panel;
    core::ToolbarState state;
    state.start_enabled = 1;
    state.save_enabled = 0;
    state.test_type_caption = "MVV ";  // shown trimmed
    state.save_hint = "Save the tests";
    panel.show_state(state, 0);
    EXPECT_TRUE(panel.button(B::start)->isEnabled());
    EXPECT_FALSE(panel.button(B::save)->isEnabled());
    EXPECT_EQ(panel.button(B::test_type)->text(), "MVV");
    EXPECT_EQ(panel.button(B::save)->statusTip(), "Save the tests");

    // Changed by other means, the same state shown again puts them back.
    panel.button(B::start)->setEnabled(false);
    panel.button(B::save)->setEnabled(true);
    panel.button(B::test_type)->setText("FVC");
    panel.button(B::save)->setStatusTip("other");
    panel.show_state(state, 0);
    EXPECT_TRUE(panel.button(B::start)->isEnabled());
    EXPECT_FALSE(panel.button(B::save)->isEnabled());
    EXPECT_EQ(panel.button(B::test_type)->text(), "MVV");
    EXPECT_EQ(panel.button(B::save)->statusTip(), "Save the tests");

    // A changed state is shown; a disabled panel keeps a button the state enables disabled until the panel
    // is enabled again, and one the state disables stays disabled then.
    state.test_type_caption = "FVC";
    state.save_hint = "Save current tests";
    panel.setEnabled(false);
    state.start_enabled = 0;
    state.save_enabled = 1;
    panel.show_state(state, 0);
    EXPECT_FALSE(panel.button(B::save)->isEnabled());
    panel.setEnabled(true);
    EXPECT_FALSE(panel.button(B::start)->isEnabled());
    EXPECT_TRUE(panel.button(B::save)->isEnabled());
    EXPECT_EQ(panel.button(B::test_type)->text(), "FVC");
    EXPECT_EQ(panel.button(B::save)->statusTip(), "Save current tests");
}

}  // namespace
}  // namespace spiro::testing
