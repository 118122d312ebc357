#pragma once
// The consultations of one patient, oldest first: the consultation list of the patient window.
#include <cstdint>
#include <filesystem>
#include <span>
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

// The consultations of every entry of `state.patient_list`, each entry's in the order patient_consultations
// gives them, held as positions in `state.listed` (whose texts they name): one number a consultation, so
// that a list of tens of thousands copies none of their paths or dates.
class EveryPatientConsultations {
  public:
    // The entries listed: all of them, or up to and including the one whose list has the error.
    std::size_t entries() const { return runs_.size(); }
    // Entry `p`'s consultations, oldest first, as positions in `state.listed`.
    std::span<const std::uint32_t> of_entry(std::size_t p) const {
        return std::span(positions_).subspan(runs_[p].first, runs_[p].count);
    }
    // A file cannot be opened: the last entry listed holds it, and its list is empty.
    const std::string& error() const { return error_; }

  private:
    friend EveryPatientConsultations every_patient_consultations(const PatientsState& state);
    struct Run {
        std::uint32_t first = 0, count = 0;
    };
    std::vector<std::uint32_t> positions_;  // grouped by patient, each patient's oldest first
    std::vector<Run> runs_;                 // per entry: its patient's run in positions_
    std::string error_;
};

// The listed files are grouped by patient in one pass, and each patient's files are ordered once, when an
// entry first shows the patient (one stamp read per file). Stops after the first entry whose list has an
// error.
EveryPatientConsultations every_patient_consultations(const PatientsState& state);

}  // namespace spiro::patients
