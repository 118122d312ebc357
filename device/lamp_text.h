#pragma once
// The status label on the hardware lamp (`Label1`) in the current language, as the main window's first show
// sets it: `txt_online` while the lamp is lime, `txt_offline` while it is red.
#include "core/ui_texts.h"
#include "device/device_link_state.h"

namespace spiro::device {

void show_lamp_text(StatusBar& bar, const core::UiTexts& texts);

}  // namespace spiro::device
