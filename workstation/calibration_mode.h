#pragma once
// Leaving a syringe calibration run. A run ends well with its Save, which stores the calibration and moves
// the program to recall; every other way out (a Save whose calibration could not be computed or is out of
// range, New Patient, a recall of a consultation, opening the patient window while the run is unfinished)
// must end the calibration mode as well: otherwise the stroke sequencer, which presses Start whenever the
// mode is still a calibration with fewer strokes than the run needs, would start a stroke for the next
// patient, and the header would go on naming a calibration.
namespace spiro::workstation {

struct Workstation;

// When the program is in a calibration mode (full or quick calibration, or the calibration check of a
// quick run's save), or shows the strokes of a run its Save has analysed (`calibration_analysed`, which
// a Save sets whatever its outcome): the mode becomes testing when the store holds no test (the run is
// gone: `calibration_analysed` is cleared) and recall while it holds the run's strokes (they stay shown,
// but cannot be recorded on or saved as a patient's tests); the stroke-end flags are cleared, so the
// sequencer presses nothing until the next Start. True when a run was left (the caller redraws the
// header). Nothing changes otherwise.
bool leave_calibration(Workstation& ws);

// Clears the acquisition's stroke-end flags of the last stroke, without which the sequencer presses nothing:
// nothing is pressed for a run until its operator has pressed Start once (a new run, a run left).
void clear_stroke_automation(Workstation& ws);

}  // namespace spiro::workstation
