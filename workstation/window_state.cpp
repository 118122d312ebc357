/*
 * Sets the Workstation's window flags in the core, report and testing state. `shown_flag` maps
 * each toggled window to its testing-state flag, so toggling and hiding change the same bool.
 */
#include "workstation/window_state.h"

#include <cstddef>

#include "core/core_state.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace {

bool& shown_flag(Workstation& ws, ToggledWindow window) {
    // Any value other than `volume_time` selects the quality-control flag.
    return window == ToggledWindow::volume_time ? ws.testing->vt_window_shown : ws.testing->qc_window_shown;
}

}  // namespace

void about_window_created(Workstation& ws) {
    ws.core->gates.about_created = 1;
}

void settings_window_created(Workstation& ws) {
    ws.core->gates.settings_form_ready = 1;
}

void keep_about_open(Workstation& ws) {
    ws.report->about_keep_open = 1;
}

bool take_automatic_about_showing(Workstation& ws) {
    // Returns false until `about_created` is 1. After the first true, `about_shown` stays 1
    // (nothing here resets it), so every later call gives false.
    if (ws.core->gates.about_created != 1 || ws.core->about_shown != 0) return false;
    ws.core->about_shown = 1;
    return true;
}

bool toggle_window_shown(Workstation& ws, ToggledWindow window) {
    bool& shown = shown_flag(ws, window);
    shown = !shown;
    return shown;
}

void window_hidden(Workstation& ws, ToggledWindow window) {
    shown_flag(ws, window) = false;
}

void remember_window_position(Workstation& ws, int slot, int x, int y) {
    // A slot of -1 or of `kWindowSlotCount` writes nothing.
    if (slot < 0 || slot >= core::kWindowSlotCount) return;
    ws.core->window_left[static_cast<std::size_t>(slot)] = x;
    ws.core->window_top[static_cast<std::size_t>(slot)] = y;
}

}  // namespace spiro::workstation
