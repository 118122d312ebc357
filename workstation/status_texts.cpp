/*
 * Writes the status line and progress into the device link's status bar, and the Save hint into
 * the testing toolbar state. Clearing compares the line with the accepted, rejected,
 * accept-or-reject and time-limit texts of the present language.
 */
#include "workstation/status_texts.h"

#include <algorithm>
#include <string>

#include "core/core_state.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "testing/testing_state.h"
#include "testing/toolbar_texts.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

void show_status_line(Workstation& ws, std::string_view text, bool blue) {
    device::StatusBar& bar = ws.device->link.status_bar;
    bar.static_text3 = std::string(text);
    // The colour is kept as a 1 or 0 flag beside the text.
    bar.static_text3_blue = blue ? 1 : 0;
}

void clear_test_status_line(Workstation& ws) {
    const core::UiTexts& t = ws.texts;
    device::StatusBar& bar = ws.device->link.status_bar;
    for (const std::string* told : {&t.txt_test_accepted, &t.txt_test_rejected, &t.txt_accept_or_reject_play,
                                    &t.txt_time_limit_exceeded}) {
        // Only an exact match with one of those texts empties the line, so a text in another
        // language or with extra words stays.
        if (bar.static_text3 == *told) {
            show_status_line(ws, "");
            return;
        }
    }
}

void set_status_progress(Workstation& ws, int percent) {
    ws.device->link.status_bar.progress = std::clamp(percent, 0, 100);
}

void refresh_save_hint(Workstation& ws) {
    if (const auto hint = testing::save_hint(ws.texts, ws.core->store.work_mode))
        ws.testing->toolbar.save_hint = *hint;
}

}  // namespace spiro::workstation
