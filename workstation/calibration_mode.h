#pragma once
// Leaving a syringe calibration run. A run ends well with its Save, which stores the calibration and moves
// the program to recall. A Save that stores no calibration (a refused fit, a check out of range, a file
// that could not be written) keeps the run, so that its strokes can be cleared and recorded again. Every
// other way out (New Patient, a recall of a consultation, opening the patient window while the run is
// unfinished or its Save failed) must end the calibration mode: otherwise the stroke sequencer, which
// presses Start whenever the mode is still a calibration with fewer strokes than the run needs, would start
// a stroke for the next patient, and the header would go on naming a calibration.
#include <cstdint>

namespace spiro::core {
enum class WorkMode : std::int32_t;
}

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

// After a calibration Save that stored no calibration: the program stays in (or returns to) the run's mode
// `run_mode` with the strokes shown and the toolbar of a run about to start, but for Start: Clear and End
// are enabled; Clear enables Start again (a stroke beyond the run's count would be refused), and Save,
// Accept and Reject are disabled (Save does nothing for strokes already analysed). So the strokes can be
// cleared and recorded again. The stroke-end flags are cleared, so the sequencer presses nothing until the
// operator's next Start. True when the mode changed (the caller redraws the header).
bool keep_run_for_repeat(Workstation& ws, core::WorkMode run_mode);

// Clears the acquisition's stroke-end flags of the last stroke, without which the sequencer presses nothing:
// nothing is pressed for a run until its operator has pressed Start once (a new run, a run left).
void clear_stroke_automation(Workstation& ws);

}  // namespace spiro::workstation
