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

}  // namespace spiro::patients
