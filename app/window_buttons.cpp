#include "app/window_buttons.h"

#include "ui/core/settings_window.h"
#include "ui/predicted/interpretation_window.h"
#include "ui/testing/quality_control_window.h"
#include "ui/testing/values_window.h"
#include "ui/testing/volume_time_window.h"

namespace spiro::app {

bool press_window_button(core::ToolbarButton button, const WindowSet& windows) {
    switch (button) {
        case core::ToolbarButton::values:
            if (auto* values = windows.get<testing::ValuesWindow>()) values->values_button();
            return true;
        case core::ToolbarButton::volume_time:
            if (auto* composite = windows.get<testing::VolumeTimeWindow>()) composite->toolbar_button();
            return true;
        case core::ToolbarButton::comment:
            if (auto* comment = windows.get<predicted::InterpretationWindow>()) comment->comment_button();
            return true;
        case core::ToolbarButton::quality:
            if (auto* quality = windows.get<testing::QualityControlWindow>()) quality->quality_button();
            return true;
        case core::ToolbarButton::toolbox:
            if (auto* settings = windows.get<core::SettingsWindow>()) settings->settings_button();
            return true;
        default:
            return false;
    }
}

}  // namespace spiro::app
