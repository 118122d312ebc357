#pragma once
// Puts what an import worked out (import_patient.h) into the patient being edited, as `add_import` fills
// a new patient's window and `load_import` refills a stored patient's.
#include "patients/import_patient.h"
#include "patients/patient_fields.h"

namespace spiro::patients {

enum class ImportFill {
    new_patient,     // the "Manual Report" value goes to the manual report
    stored_patient,  // ... and to the background text instead
};

// Lists whose value the import leaves open keep the fields' selection (ethnicity, bronchodilator type);
// a negative number of cigarettes selects no smoking rate. A reference the list does not hold (or none)
// selects the practice's equation set for a new patient and no equation set for a stored patient, whose
// consultation then keeps its own.
// Only the steps up to `through` (import_patient.h's numbers) are filled: an import that stopped fills what
// the steps before the failing one worked out.
void fill_fields_from_import(const ImportedPatient& patient, ImportFill fill, PatientFields& fields,
                             int through = kImportSmokingRate);

}  // namespace spiro::patients
