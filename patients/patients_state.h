#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Patient records and exchange: patient index lists, command-line import state.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/trend_record.h"
#include "patients/listed_consultations.h"
#include "patients/patient_record.h"
#include "patients/practice_import.h"

namespace spiro::patients {

// One entry of the patient list: a run of listed files of one patient.
struct PatientListEntry {
    std::string names;        // `patient_list_names`: the text shown
    std::string patient_key;  // `patient_list_keys`
    std::string last_name;    // `patient_list_last`
    std::string first_name;   // `patient_list_first`
    std::string file;         // `patient_list_files`: the entry's first file in listing order, as text
};

struct PatientsState {
    // The integration window's import and edit check boxes, one 0/1 byte per patient item (Last Name, First
    // Name, ID, Telephone, Gender, Ethnicity, Birth, Reference, Background, Height, Weight, Smoking, Illness,
    // Company, Department, Industry, Occupation, Medicine); kept in the settings file.
    std::array<std::uint8_t, 18> import_flags{};
    std::array<std::uint8_t, 18> edit_flags{};
    // The "Operator" of the last practice-system import (Windows-1252, at most 29 characters); the operator
    // of consultations written while the program runs with a command line.
    std::string import_operator;
    // The values of the last import file read in this run (`load_import` refills a stored patient from them).
    ImportValues import_values;

    // ---- The consultation database, rebuilt by the patient list's rebuild ----
    // Every listed file, in listing order (position = its record's position in `index.idx`).
    ListedConsultations listed;
    std::vector<PatientListEntry> patient_list;  // the patient list box's entries
    std::string company_filter;                  // the company filter box's text; "" or "All": no filter
    // The patient to select again after a rebuild, and where the rebuild found it (0 when absent).
    std::string selected_last_name, selected_first_name, selected_patient_key;
    int remembered_position = 0;
    int patient_list_index = -1;  // the selected entry of the patient list; -1 none

    // The consultations of the selected patient, oldest first (the list shown), and the patient list entry
    // (names and key) they were listed for: Save/Edit Patient lists that patient's consultations again.
    std::vector<std::filesystem::path> session_files;
    PatientListEntry sessions_patient;
    std::vector<std::string> session_dates;
    int selected_consultation = -1;     // index into session_files; -1 none
    std::string consultations_caption;  // "Consultations N"

    // ---- The patient window's state flags ----
    std::uint8_t patient_saved = 1;         // the Patient page holds no unsaved change
    std::uint8_t patient_data_saved = 1;    // the window's data counts as saved
    std::uint8_t patient_entry_active = 0;  // a new patient is being typed in
    // 1 after Save/Edit Patient, 0 after the Consultations page's Save/Edit: while 1 a rewritten consultation
    // keeps its own equation set instead of taking the Reference box.
    std::uint8_t keep_consultation_reference = 0;
    std::uint8_t photo_loaded = 0;       // a new picture was chosen for the patient
    std::uint8_t trends_built = 0;       // the trend table matches the saved data
    int patient_index = -1;              // the selected patient list entry; -1 none (none at start-up)
    std::int32_t pack_years = 0;         // of the patient shown, for the report header
    std::string consultation_file_name;  // the results-file path of the consultation last re-saved
    // The window's next showing starts as New Patient leaves it: since a patient was shown, a calibration run
    // or a run file took the store, or the tests folder changed (workstation::patient_window_starts_new).
    std::uint8_t window_starts_new = 0;

    // The selected patient's trend table (the Trends page and the trend report).
    core::trend trend;

    // ---- The patient being edited ----
    // What the patient window shows and writes what is typed into, and what every save takes into the
    // store; it is there whether the window was ever opened or not.
    PatientFields edited;
    // `edited` as last shown from the store or saved: a leave asks the unsaved-data question only when a
    // field differs from it (workstation::settle_unchanged).
    PatientFields edited_as_shown;
};

}  // namespace spiro::patients
