/*
 * Ties the patient window to the consultation files on disk. database_folder gathers where files
 * lie and how they are named, and recall_consultation empties the store and loads one file.
 * rebuild_sessions lists the selected patient's files and recalls the newest through
 * recall_consultation, while refresh_consultation_list rebuilds that list without loading
 * anything. They share the patients state's session_files, session_dates and
 * selected_consultation, and each hook is called only when it is set.
 */
#include "workstation/patient_recall.h"

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/consultation_list.h"
#include "patients/consultation_name.h"
#include "predicted/predicted_state.h"
#include "testing/predicted_values.h"
#include "testing/testing_state.h"
#include "workstation/calibration_mode.h"
#include "workstation/consultation_recall.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

// Resolves the settings' tests folder against the data folder and copies the site tag, month texts
// and "all" text used for naming and listing.
patients::DatabaseFolder database_folder(const Workstation& ws) {
    patients::DatabaseFolder folder;
    folder.tests_folder = patients::settings_folder_path(ws.settings->tests_folder, ws.core->data_folder);
    folder.site_tag = ws.settings->site_tag;
    folder.months = patients::month_texts(ws.texts);
    folder.all_text = ws.texts->txt_all;
    return folder;
}

core::ConsultationReadResult recall_consultation(Workstation& ws, const std::filesystem::path& file,
                                                 const RecallHooks& hooks) {
    core::StoreState& store = ws.core->store;
    store.current_consultation = file.string();
    store.consultation_path = file.string();
    if (hooks.show_path) hooks.show_path(file);
    // Emptied before the read, so a failed load leaves none of the previously shown consultation's
    // tests.
    core::clear_session(ws.session, store, core::patient_defaults(ws.texts));
    // A calibration run left for a recall presses nothing more.
    leave_calibration(ws);
    // With editing_patient at 0 the load is a viewing recall; the patient rewrite sets it to 1
    // around its own load_consultation.
    ws.core->editing_patient = 0;
    store.calibration_replay = 0;
    core::ConsultationReadResult result = load_consultation(file, ws);
    if (hooks.show_patient) hooks.show_patient(result);
    if (hooks.show_tests) hooks.show_tests();
    // Set before show_mode so that the header is drawn in recall mode.
    store.work_mode = core::WorkMode::recall;
    ws.testing->test_type_changed = 0;
    if (hooks.show_mode) hooks.show_mode();
    return result;
}

SessionsResult rebuild_sessions(Workstation& ws, const RecallHooks& hooks) {
    SessionsResult result;
    patients::PatientsState& state = ws.patients;
    const int selected = state.patient_list_index;
    // No selection, or an index outside the list such as -1, returns an empty result and changes
    // nothing.
    if (selected < 0 || selected >= static_cast<int>(state.patient_list.size())) return result;
    const patients::PatientListEntry entry = state.patient_list[static_cast<std::size_t>(selected)];
    ws.core->store.current_consultation = entry.file;
    ws.core->store.consultation_path = entry.file;
    if (hooks.show_path) hooks.show_path(entry.file);

    patients::PatientConsultations list = patients::patient_consultations(state, entry);
    state.session_files = std::move(list.files);
    state.sessions_patient = entry;
    state.session_dates = std::move(list.dates);
    // Cleared before the error check, so a failed listing leaves no consultation selected.
    state.selected_consultation = -1;
    if (!list.error.empty()) {
        result.error = list.error;
        return result;
    }
    const std::size_t count = state.session_files.size();
    if (count == 0) return result;
    // The list runs from oldest to newest: with 3 files the selection becomes 2, the caption ends
    // in 3 and the last file is recalled.
    state.selected_consultation = static_cast<int>(count) - 1;
    state.consultations_caption = ws.texts->txt_consultations + " " + std::to_string(count);
    const std::filesystem::path newest = state.session_files.back();

    result.recall = recall_consultation(ws, newest, hooks);
    ws.session->patient_key = patients::patient_key(ws.session);
    // The second recall replaces result, so the caller sees only that read; patient_key is worked
    // out again after each read.
    if (ws.core->store.test_type == core::TestType::mvv) {
        // An MVV consultation: Lindall's prediction from the recalled patient, then the recall again.
        testing::predict_consultation({ws.predicted->norm, ws.session, core::TestType::mvv},
                                      {.adjust = false});
        result.recall = recall_consultation(ws, newest, hooks);
        ws.session->patient_key = patients::patient_key(ws.session);
    }
    return result;
}

std::string refresh_consultation_list(Workstation& ws) {
    patients::PatientsState& state = ws.patients;
    const patients::PatientListEntry& entry = state.sessions_patient;
    // With no listed patient there is nothing to rebuild, and the empty return means no error.
    if (entry.last_name.empty() && entry.first_name.empty() && entry.patient_key.empty()) return {};
    patients::PatientConsultations list = patients::patient_consultations(state, entry);
    if (!list.error.empty()) return list.error;
    const int selected = state.selected_consultation;
    // The selection is kept as a path before the lists are replaced: with 1 selected in [a, b], a
    // new list [a, c, b] selects 2.
    const std::filesystem::path selected_file =
        selected >= 0 && selected < static_cast<int>(state.session_files.size())
            ? state.session_files[static_cast<std::size_t>(selected)]
            : std::filesystem::path();
    state.session_files = std::move(list.files);
    state.session_dates = std::move(list.dates);
    state.selected_consultation = -1;
    for (std::size_t i = 0; i < state.session_files.size(); ++i)
        if (!selected_file.empty() && state.session_files[i] == selected_file)
            state.selected_consultation = static_cast<int>(i);
    // An empty new list leaves the caption as it was.
    if (!state.session_files.empty())
        state.consultations_caption = ws.texts->txt_consultations + " " + std::to_string(state.session_files.size());
    return {};
}

}  // namespace spiro::workstation
