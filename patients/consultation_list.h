#pragma once
// The consultations of the selected patient (`rebuild_sessions`), oldest first, and the recall of one
// consultation into the test store for viewing (`recall_consultation`).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/consultation_reader.h"
#include "core/workstation.h"
#include "patients/consultation_index.h"

namespace spiro::patients {

// What a recall tells the windows.
struct RecallHooks {
    // The patient window copies the patient into its fields (`show_patient`) and takes the memo texts and
    // the picture the read returned.
    std::function<void(const core::ConsultationReadResult&)> show_patient;
    // The main window redraws its mode header (`show_mode`).
    std::function<void()> show_mode;
    // The patient window's status line shows the consultation's path.
    std::function<void(const std::filesystem::path&)> show_path;
};

// Loads a consultation for viewing: the path becomes `current_consultation` and `consultation_path`, the
// store is cleared, no patient rewrite or calibration replay is under way, the file is read and its tests
// rebuilt, the windows show it, `work_mode` becomes 2 and `test_type_changed` 0. A file that is not read
// leaves an empty store; the result then carries the message to show.
core::ConsultationReadResult recall_consultation(core::Workstation& ws, const std::filesystem::path& file,
                                                 const RecallHooks& hooks);

// The consultations of one patient list entry: in listing order and oldest first.
struct PatientConsultations {
    std::vector<std::filesystem::path> files_raw;
    std::vector<std::string> dates_raw;
    std::vector<std::filesystem::path> files;  // ordered by consultation stamp, equal stamps in listing order
    std::vector<std::string> dates;            // their test dates
    std::string error;                         // a file cannot be opened: the lists are empty
};
PatientConsultations patient_consultations(const PatientsState& state, const PatientListEntry& entry);

struct SessionsResult {
    std::string error;  // a file of the patient cannot be opened: the list is left empty
    std::optional<core::ConsultationReadResult> recall;  // the newest consultation's recall, when one ran
};

// Builds the consultation list of the patient selected in the patient list (`patient_list_index`): every
// listed file with the entry's last name, first name and key (ignoring case), ordered by consultation stamp
// (equal stamps in listing order; a file that is not a consultation counts as oldest), and recalls the
// newest. An MVV consultation gets Lindall's prediction and is recalled a second time. Does nothing without
// a selection.
SessionsResult rebuild_sessions(core::Workstation& ws, const RecallHooks& hooks);

}  // namespace spiro::patients
