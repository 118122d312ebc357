#pragma once
// What the main window tells about the state beside the graph, each set in one place: the status bar's
// status line and progress bar, and the Save button's hint.
#include <string_view>

namespace spiro::workstation {

struct Workstation;

// The status bar's status line (`StaticText3`): black, or blue while the spirometer is being negotiated.
void show_status_line(Workstation& ws, std::string_view text, bool blue = false);

// Empties the status line when it tells of a test of the store ("Test Accepted", "Test Rejected", a test
// waiting for Accept or Reject): called when those tests go without being saved (the patient deleted), so
// that the line does not go on telling of a test there is not. Any other text stays.
void clear_test_status_line(Workstation& ws);

// The status bar's progress bar, in percent: a value outside 0..100 shows as its nearer end.
void set_status_progress(Workstation& ws, int percent);

// The Save button's hint for the present work mode in the present language; a work mode without a hint of
// its own keeps the hint there is.
void refresh_save_hint(Workstation& ws);

}  // namespace spiro::workstation
