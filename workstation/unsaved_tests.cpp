/*
 * Holding copies the session into a heap `ses` of its own, together with the store fields,
 * toolbar, grades and header bytes. Both put-back functions, and the failure path of
 * `load_stored_consultation_of`, end in `restore_held`. That function moves everything back,
 * forces testing mode and marks the tests unsaved. A patient rewrite first recalls the held
 * consultation so that the window follows it. A consultation save first folds the boxes'
 * particulars into the held session when it succeeded. Each function consumes the held value it is
 * given.
 */
#include "workstation/unsaved_tests.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "core/consultation_reader.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/consultation_name.h"
#include "patients/patient_fields.h"
#include "patients/patients_state.h"
#include "testing/testing_state.h"
#include "workstation/consultation_recall.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace {
void restore_held(SaveContext& c, UnsavedTests held);
}  // namespace

bool holds_unsaved_tests(const Workstation& ws) {
    // All four conditions must hold: tests recorded for a selected patient in testing with Save
    // disabled give false, and nothing is held.
    return ws.core->store.work_mode == core::WorkMode::testing && ws.session->test_count > 0 &&
           ws.testing->toolbar.save_enabled == 1 && ws.core->store.patient_selected == 1;
}

std::optional<UnsavedTests> hold_unsaved_tests(const Workstation& ws) {
    if (!holds_unsaved_tests(ws)) return std::nullopt;
    UnsavedTests held;
    // The copy is separate from the session, so later loads into `ws.session` leave the held tests
    // untouched.
    held.session = std::make_unique<core::ses>(*ws.session);
    held.consultation = ws.core->store.current_consultation;
    held.test_type = ws.core->store.test_type;
    held.post_mode = ws.core->store.post_mode;
    held.session_loaded = ws.core->session_loaded;
    held.curve_shown = ws.core->store.curve_shown;
    held.show_new_tests = ws.core->store.show_new_tests;
    held.toolbar = ws.testing->toolbar;
    held.grade_pre = ws.testing->grade_pre;
    held.grade_post = ws.testing->grade_post;
    held.header_bytes = ws.patients->edited.header_bytes;
    return held;
}

void put_back_after_patient_rewrite(SaveContext& c, UnsavedTests held, bool take_reference) {
    Workstation& ws = c.ws;
    const patients::DatabaseFolder folder = database_folder(ws);
    core::ses& kept = *held.session;
    // The edited patient fields are written into the held session. The site tag and key are then
    // rebuilt from them, so the key follows any changed particulars.
    patients::take_for_edit_patient(c.fields(), ws.texts, take_reference, kept);
    kept.site_tag = folder.site_tag;
    kept.patient_key = patients::patient_key(kept);

    // The consultation the tests were recorded for, renamed as the rewrite renamed it (in its own folder), or
    // under its old name when a failed rewrite did not reach it.
    const patients::BuiltPath renamed =
        patients::consultation_path(held.consultation.parent_path(), kept, folder.site_tag, folder.months);
    std::error_code error;
    std::filesystem::path consultation;
    // The new name is preferred. The old path is tried only when the new one cannot be built or is
    // not a regular file. The error_code overload keeps filesystem failures from throwing; they
    // read as "not a file".
    if (renamed.ok() && std::filesystem::is_regular_file(renamed.path, error))
        consultation = renamed.path;
    else if (std::filesystem::is_regular_file(held.consultation, error))
        consultation = held.consultation;
    // When neither path exists, nothing is recalled or selected, but the held tests are still
    // restored below.
    if (!consultation.empty()) {
        patients::PatientsState& state = ws.patients;
        const auto at = std::find(state.session_files.begin(), state.session_files.end(), consultation);
        // The list selection moves only when the path is listed exactly as it was found.
        if (at != state.session_files.end())
            state.selected_consultation = static_cast<int>(at - state.session_files.begin());
        const core::ConsultationReadResult read = recall_consultation(ws, consultation, c.hooks);
        // A failed recall is reported but does not stop the restore.
        if (!read.ok()) c.messages.error(read.message);
    }

    restore_held(c, std::move(held));
}

namespace {

// The held store back in the session, in testing with the toolbar, grades and graph slots as they were.
void restore_held(SaveContext& c, UnsavedTests held) {
    Workstation& ws = c.ws;
    *ws.session = std::move(*held.session);
    core::StoreState& store = ws.core->store;
    // Testing mode is forced whatever mode the recall or load left behind.
    store.work_mode = core::WorkMode::testing;
    store.test_type = held.test_type;
    store.post_mode = held.post_mode;
    store.curve_shown = held.curve_shown;
    store.show_new_tests = held.show_new_tests;
    ws.core->session_loaded = held.session_loaded;
    ws.testing->toolbar = held.toolbar;
    ws.testing->grade_pre = held.grade_pre;
    ws.testing->grade_post = held.grade_post;
    ws.testing->tests_saved = false;
    c.fields().header_bytes = std::move(held.header_bytes);
    // Each hook is optional and is called only when set.
    if (c.hooks.show_tests) c.hooks.show_tests();
    if (c.hooks.show_mode) c.hooks.show_mode();
}

}  // namespace

bool load_stored_consultation_of(SaveContext& c, UnsavedTests& held) {
    Workstation& ws = c.ws;
    core::StoreState& store = ws.core->store;
    // The session is cleared to the patient defaults before the load, so nothing of the held tests
    // remains when the file is read.
    core::clear_session(ws.session, store, core::patient_defaults(ws.texts));
    store.current_consultation = held.consultation.string();
    store.consultation_path = held.consultation.string();
    store.calibration_replay = 0;
    // The flag is raised only around the load and lowered again whatever the load's result.
    ws.core->editing_patient = 1;  // the background memo stays the box's
    const core::ConsultationReadResult read = load_consultation(held.consultation, ws);
    ws.core->editing_patient = 0;
    if (!read.ok()) {
        const std::string message = read.message;
        // The caller's `held` is moved out here, so after a false return its session pointer is
        // empty.
        UnsavedTests back = std::move(held);
        restore_held(c, std::move(back));
        // The message was copied before the restore, which could change what `read` refers to
        // nowhere else but keeps it independent of the move.
        c.messages.error(message + " Nothing was saved.");
        return false;
    }
    // On success the file's own header bytes replace those in the fields, so the save writes them.
    c.fields().header_bytes = read.header_bytes;
    return true;
}

void put_back_after_consultation_save(SaveContext& c, UnsavedTests held, bool saved, bool take_reference) {
    Workstation& ws = c.ws;
    core::StoreState& store = ws.core->store;
    if (saved) {
        core::ses& kept = *held.session;
        const patients::DatabaseFolder folder = database_folder(ws);
        patients::take_for_edit_consultation(c.fields(), c.fields().unit_type, ws.texts, take_reference, kept);
        // A negative smoking index (none chosen) is stored as 0.
        kept.smoking = static_cast<std::uint8_t>(std::max(0, c.fields().smoking_index));
        kept.site_tag = folder.site_tag;
        kept.patient_key = patients::patient_key(kept);
    } else {
        // Nothing was written: the store names the consultation the tests were recorded for again.
        store.current_consultation = held.consultation.string();
        store.consultation_path = held.consultation.string();
    }
    restore_held(c, std::move(held));
}

}  // namespace spiro::workstation
