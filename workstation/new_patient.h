#pragma once
// Starting a new patient in the patient window, on the Workstation and without widgets. A new patient starts
// two ways: the first key typed in Last Name while no patient is being entered (also the first step of the
// practice-system import), and the "New Patient" button, which besides resets the company filter, empties
// the manual report, takes the main window back to pre-bronchodilator and takes the equation set and the
// weather from the settings. `spirotool session` presses the button the same way before it saves a patient.
//
// The window supplies the view side through PatientWindowView (workstation/patient_window_actions.h); every
// member may be empty.
#include "workstation/patient_saving.h"
#include "workstation/patient_window_actions.h"

namespace spiro::workstation {

// The first key typed in Last Name: the Patient page unsaved, a new patient being entered (the
// Save/Edit Patient hint "Save Patient"), no consultation listed or selected, the main window's displays
// cleared and its caption naming no patient, the new-patient defaults in the store and in the fields (shown),
// the test store cleared, no picture and no background, no patient selected in the list or the store; a
// calibration run is left (testing mode, the header redrawn, workstation/calibration_mode.h). The equation
// set is the practice's (the settings'); the company filter, the weather group, the manual report and the
// main window's Pre/Post button stay as they were.
void start_new_patient(SaveContext& c, const PatientWindowView& view);

// The "New Patient" button. In limited mode it answers the Warning and changes nothing (false). Otherwise:
// a company filter shown goes back to all patients (the list rebuilt, nothing selected); the manual report is
// emptied; start_new_patient; the main window's recording goes back to pre-bronchodilator with the Pre/Post
// button disabled; the store takes the equation set, room temperature, humidity and pressure of the
// settings, and the fields show them; the weather group is reset and the lists are shown again. True when the
// new patient was started.
bool new_patient(SaveContext& c, const PatientWindowView& view);

// What the "New Patient" button leaves, without its limited-mode refusal: the patient window's showing
// after a calibration run or a tests-folder change starts here (workstation::patient_window_starts_new).
void reset_to_new_patient(SaveContext& c, const PatientWindowView& view);

}  // namespace spiro::workstation
