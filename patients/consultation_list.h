#pragma once
// The consultations of one patient, oldest first: the consultation list of the patient window.
#include <filesystem>
#include <string>
#include <vector>

#include "patients/patients_state.h"

namespace spiro::patients {

// The consultations of one patient list entry: in listing order and oldest first.
struct PatientConsultations {
    std::vector<std::filesystem::path> files_raw;
    std::vector<std::string> dates_raw;
    std::vector<std::filesystem::path> files;  // ordered by consultation stamp, equal stamps in listing order
    std::vector<std::string> dates;            // their test dates
    std::string error;                         // a file cannot be opened: the lists are empty
};
PatientConsultations patient_consultations(const PatientsState& state, const PatientListEntry& entry);

// The consultations of every entry of `state.patient_list`, in the list's order, as patient_consultations
// gives each: the listed files are grouped by patient in one pass, and each patient's files are ordered
// once (one stamp read per file). Stops after the first entry whose list has an error (that list is the
// last one returned).
std::vector<PatientConsultations> every_patient_consultations(const PatientsState& state);

}  // namespace spiro::patients
