#pragma once
// The main window's view flags that the patient and interpretation windows change through the shell, each
// in one place: what a consultation chosen or started in the patient window clears, and the patient
// window's unsaved mark.

namespace spiro::workstation {

struct Workstation;

// A consultation chosen or started shows its own tests: not every test, no predicted overlay, and the report
// to come is the consultation's, not the trend report.
void clear_main_view_flags(Workstation& ws);

// The predicted overlay is off (the main graph then takes its outline away).
void predicted_overlay_off(Workstation& ws);

// Best tests picked by hand belong to the consultation they were picked in.
void clear_best_choice(Workstation& ws);

// The patient window's data counts as unsaved (the interpretation window changed the manual report).
void mark_patient_data_unsaved(Workstation& ws);

}  // namespace spiro::workstation
