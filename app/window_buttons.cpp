/*
 * Maps five toolbar objectNames to the windows they open. Each one's form variable goes through
 * the caller's lookup, is cast to the expected class, and that window's own button method runs.
 */
#include "app/window_buttons.h"

#include "ui/core/settings_window.h"
#include "ui/predicted/interpretation_window.h"
#include "ui/testing/quality_control_window.h"
#include "ui/testing/values_window.h"
#include "ui/testing/volume_time_window.h"

namespace spiro::app {

namespace {

template <typename Window>
Window* find(const WindowLookup& window, std::string_view form) {
    // qobject_cast gives nullptr both when the lookup finds no window and when the widget found is
    // of another class, so the press then does nothing.
    return qobject_cast<Window*>(window(form));
}

}  // namespace

bool press_window_button(std::string_view button, const WindowLookup& window) {
    if (button == "SpeedButton6") {
        if (auto* values = find<testing::ValuesWindow>(window, "Form10")) values->values_button();
        // This returns true even when no window was found, so the caller does not handle the
        // button any further.
        return true;
    }
    if (button == "SpeedButton13") {
        if (auto* composite = find<testing::VolumeTimeWindow>(window, "Form12")) composite->toolbar_button();
        return true;
    }
    if (button == "SpeedButton8") {
        if (auto* comment = find<predicted::InterpretationWindow>(window, "Form6")) comment->comment_button();
        return true;
    }
    if (button == "SpeedButton12") {
        if (auto* quality = find<testing::QualityControlWindow>(window, "Form9")) quality->quality_button();
        return true;
    }
    if (button == "SpeedButton2") {
        if (auto* settings = find<core::SettingsWindow>(window, "Form13")) settings->settings_button();
        return true;
    }
    return false;
}

}  // namespace spiro::app
