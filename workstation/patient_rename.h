#pragma once
// Save/Edit Patient for a selected patient: every consultation of the patient rewritten with the patient
// being edited, each in the folder it lies in, under the name the new data give (a new name when the
// patient's name or key changed), and the old files deleted.
//
// The whole rewrite holds the index lock, and runs in one unit that a kill can stop anywhere without
// splitting the patient (patients/rename_journal.h): the patient's files are listed, the journal of old and
// new names is written, the new files are written, the folder is listed again and a consultation another
// workstation saved for the patient meanwhile is rewritten too (until a listing finds none), then the old
// files are deleted, the index is brought in line once and the journal removed. A journal left by a rename
// that was stopped is settled first. A file under a new name that holds the same consultation (left by a
// rename stopped half-way) is taken for that consultation's new file, not refused.
#include "workstation/patient_saving.h"

namespace spiro::workstation {

// Refused: nothing was written and the window keeps what was typed (the user has been told). Written: every
// consultation of the patient is rewritten. Failed: a write failed (the user has been told); a rename is
// undone, so the patient keeps the old name in every consultation.
enum class RewriteOutcome { refused, written, failed };

RewriteOutcome rewrite_patient(SaveContext& context);

}  // namespace spiro::workstation
