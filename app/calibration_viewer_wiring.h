#pragma once
// Connects the calibration-curve viewer, the lookup-table editor and the diagnostics memo window to the
// windows they act on: the main graph and the values window after "Update", the editor behind "More
// Advanced", the device commands, and the diagnostics window's fit steps and memo-window button.
#include "app/window_set.h"
#include "device/device_commands.h"
#include "ui/testing/main_window.h"

namespace spiro::workstation {
struct Workstation;
}  // namespace spiro::workstation

namespace spiro::app {

// Connects `window` when it is one of the four (a window is connected when it is made); the windows it acts
// on are taken from `windows` when they are needed. `windows` must outlive the connections.
void connect_calibration_viewer(QWidget& window, const WindowSet& windows, testing::MainWindow& main_window,
                                workstation::Workstation& ws, device::DeviceCommands& commands);

// Shows the viewer ("Hardware") and draws it from the present working set.
void show_curve_viewer(const WindowSet& windows);

// Redraws the stored curves selected for display (after a consultation was read again).
void redraw_selected_curves(testing::MainWindow& main_window, const workstation::Workstation& ws);

}  // namespace spiro::app
