#pragma once
// The practice-system import (`add_import`): the patient of the practice system's file into the patient
// being edited and saved with Save/Edit Patient. For a patient already stored under the imported names and
// key (`save_button` in import mode) the stored patient is selected and its consultations listed, a new empty
// consultation is prepared, the patient being edited is refilled from the run's import values
// (`load_import`) and the consultation is created; then the lists are rebuilt with the patient selected. The
// patient keeps one list entry.
#include <string>

#include "patients/import_patient.h"
#include "workstation/patient_saving.h"
#include "workstation/patient_window_actions.h"

namespace spiro::workstation {

struct ImportIntoExisting {
    bool saved = false;
    patients::ImportWeatherRefill weather;  // what the weather group shows after the refill
};

ImportIntoExisting import_into_existing_patient(SaveContext& context, int entry);

// The import of the file at `path` (as given), in the steps patients/import_patient.h lists: the patient
// list rebuilt as the window's showing builds it (so that Save finds a patient already stored), a new
// patient, the file read and every value worked out, then the patient being edited filled, shown and saved
// with Save/Edit Patient (save_and_show). A file that cannot be read, a bad integer or an impossible birth
// date shows its message and saves nothing; the window keeps what the steps before the failing one filled,
// with the practice's equation set unless the file's own set was filled. Returns whether the patient was
// saved.
bool import_practice_patient(SaveContext& c, const PatientWindowView& view, const std::string& path);

}  // namespace spiro::workstation
