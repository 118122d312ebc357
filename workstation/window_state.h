#pragma once
// What the Workstation keeps about windows, each changed in one place: the gates a window's creation opens
// for the device side, whether the About window stays open, which of the windows that a toolbar button
// toggles are meant to be shown, and the windows' remembered positions.

namespace spiro::workstation {

struct Workstation;

// Creating the About window opens a gate: the device timer may show it once.
void about_window_created(Workstation& ws);
// Creating the settings window opens a gate: device negotiation may run.
void settings_window_created(Workstation& ws);

// The About window stays open until it is closed (opened from the menu, or it has a notice to show): its
// timer does not hide it.
void keep_about_open(Workstation& ws);

// The device timer's one showing of the About window: true, and marked as shown, the first time it is asked
// once the window exists; false before and ever after.
bool take_automatic_about_showing(Workstation& ws);

// The windows that a toolbar button shows and hides.
enum class ToggledWindow {
    volume_time,      // the volume-time composite
    quality_control,  // the quality-control notes
};

// A press of the window's toolbar button: the window is meant to be shown when it was not, and hidden when it
// was. Returns whether it is to be shown now.
bool toggle_window_shown(Workstation& ws, ToggledWindow window);
// The window was closed or hidden by any means: the next press of its button shows it again.
void window_hidden(Workstation& ws, ToggledWindow window);

// A window's position (its top-left corner) kept in its slot of the settings, to be stored at exit. A slot
// outside 0..core::kWindowSlotCount-1 (a window without one) keeps nothing.
void remember_window_position(Workstation& ws, int slot, int x, int y);

}  // namespace spiro::workstation
