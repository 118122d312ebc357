#pragma once
// The toolbar buttons that open other windows: Values, Vol/Time (shows and hides the volume-time composite
// window), Comment, Quality control and Settings (the Toolbox button, also the Settings menu item). The
// toolbar's press handler passes every button here first.
#include "app/window_set.h"
#include "core/toolbar_state.h"

namespace spiro::app {

// Runs a window button. Returns false for a button that is not one of these.
bool press_window_button(core::ToolbarButton button, const WindowSet& windows);

}  // namespace spiro::app
