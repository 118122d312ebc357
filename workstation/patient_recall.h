#pragma once
// The consultation database as the patient window uses it on the Workstation: the database folder from the
// settings, the recall of one consultation for viewing (`recall_consultation`) and the consultation list of
// the selected patient with the recall of its newest consultation (`rebuild_sessions`).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/consultation_reader.h"
#include "patients/consultation_index.h"

namespace spiro::workstation {

struct Workstation;

// The tests folder of the settings (a relative one lies in the data folder), the site tag and the texts.
patients::DatabaseFolder database_folder(const Workstation& ws);

// What a recall tells the windows.
struct RecallHooks {
    // The patient window copies the patient into its fields (`show_patient`) and takes the memo texts and
    // the picture the read returned.
    std::function<void(const core::ConsultationReadResult&)> show_patient;
    // The main window redraws its mode header (`show_mode`).
    std::function<void()> show_mode;
    // The patient window's status line shows the consultation's path.
    std::function<void(const std::filesystem::path&)> show_path;
    // The main window draws the consultation read: test labels and thumbnails, best tests, markers, grades.
    std::function<void()> show_tests;
};

// Loads a consultation for viewing: the path becomes `current_consultation` and `consultation_path`, the
// store is cleared, no patient rewrite or calibration replay is under way, the file is read and its tests
// rebuilt, the windows show it, `work_mode` becomes 2 (a calibration run is left, calibration_mode.h) and
// `test_type_changed` 0, and the header is drawn again. A file that is not read
// leaves an empty store; the result then carries the message to show.
core::ConsultationReadResult recall_consultation(Workstation& ws, const std::filesystem::path& file,
                                                 const RecallHooks& hooks);

struct SessionsResult {
    std::string error;  // a file of the patient cannot be opened: the list is left empty
    std::optional<core::ConsultationReadResult> recall;  // the newest consultation's recall, when one ran
};

// Builds the consultation list of the patient selected in the patient list (`patient_list_index`): every
// listed file with the entry's last name, first name and key (ignoring case), ordered by consultation stamp
// (equal stamps in listing order; a file that is not a consultation counts as oldest), and recalls the
// newest. An MVV consultation gets Lindall's prediction and is recalled a second time. Does nothing without
// a selection.
SessionsResult rebuild_sessions(Workstation& ws, const RecallHooks& hooks);

// The consultation list of the patient it lists (`sessions_patient`) built again from the index without
// recalling anything, so that the test store (and tests recorded and not yet saved) stay as they are: a save
// since the list was built may have re-dated a consultation (its tests' day) or added one. The consultation
// selected stays selected by its file (none when it is no longer listed). A file that cannot be opened
// leaves the list as it was and returns its error.
std::string refresh_consultation_list(Workstation& ws);

}  // namespace spiro::workstation
