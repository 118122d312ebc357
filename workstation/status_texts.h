#pragma once
// What the main window tells about the state beside the graph, each set in one place: the status bar's
// status line and progress bar, and the Save button's hint.
#include <string_view>

namespace spiro::workstation {

struct Workstation;

// The status bar's status line (`StaticText3`): black, or blue while the spirometer is being negotiated.
void show_status_line(Workstation& ws, std::string_view text, bool blue = false);

// The status bar's progress bar, in percent: a value outside 0..100 shows as its nearer end.
void set_status_progress(Workstation& ws, int percent);

// The Save button's hint for the present work mode in the present language; a work mode without a hint of
// its own keeps the hint there is.
void refresh_save_hint(Workstation& ws);

}  // namespace spiro::workstation
