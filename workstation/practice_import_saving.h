#pragma once
// The Save of a practice-system import for a patient already stored under the imported names and key
// (`save_button` in import mode): the stored patient is selected and its consultations listed, a new empty
// consultation is prepared, the window's fields are refilled from the run's import values (`load_import`)
// and the consultation is created; then the lists are rebuilt with the patient selected. The patient keeps
// one list entry.
#include "patients/import_patient.h"
#include "workstation/patient_saving.h"

namespace spiro::workstation {

struct ImportIntoExisting {
    bool saved = false;
    patients::ImportWeatherRefill weather;  // what the weather group shows after the refill
};

ImportIntoExisting import_into_existing_patient(SaveContext& context, int entry);

}  // namespace spiro::workstation
