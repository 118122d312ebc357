#include "workstation/practice_import_saving.h"

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "patients/import_fields.h"
#include "patients/patient_list.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "workstation/edited_patient.h"
#include "workstation/hook_call.h"
#include "workstation/new_patient.h"
#include "workstation/patient_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace {

void report_sessions(SaveContext& c, const SessionsResult& sessions) {
    if (!sessions.error.empty()) c.messages.error(sessions.error);
    if (sessions.recall && !sessions.recall->ok()) c.messages.error(sessions.recall->message);
}

}  // namespace

ImportIntoExisting import_into_existing_patient(SaveContext& c, int entry) {
    ImportIntoExisting result;
    Workstation& ws = c.ws;
    patients::PatientsState& state = ws.patients;

    // Select the stored patient: its consultation list, the newest recalled (the patient's stored data).
    state.patient_list_index = entry;
    state.patient_index = entry;
    report_sessions(c, rebuild_sessions(ws, c.hooks));
    ws.core->store.patient_selected = 1;

    // A new consultation of that patient: no tests, an FVC test type, no illness or manual report.
    ws.report->report_patient_session = 1;
    ws.core->store.test_type = core::TestType::fvc;
    ws.testing->test_type_changed = 0;
    core::clear_tests(ws.session, ws.core->store);
    c.fields().illness.clear();
    c.fields().manual_report.clear();

    // Refill from the run's import values.
    const patients::ImportRefillPlan refill =
        patients::plan_refill(state.import_values, ws.settings, patients::import_weather(ws.device));
    if (!refill.patient) {
        c.messages.error(refill.error);
        return result;
    }
    patients::fill_fields_from_import(*refill.patient, patients::ImportFill::stored_patient, c.fields());
    result.weather = refill.weather;

    if (!save_patient(c)) return result;
    result.saved = true;
    state.selected_last_name = ws.session->last_name;
    state.selected_first_name = ws.session->first_name;
    state.selected_patient_key = ws.session->patient_key;
    const patients::RebuildResult rebuilt = patients::rebuild(database_folder(ws), c.time, state);
    if (const std::string message = rebuilt.message(); !message.empty()) c.messages.error(message);
    state.patient_list_index = state.patient_list.empty() ? -1 : state.remembered_position;
    state.patient_index = state.patient_list_index;
    report_sessions(c, rebuild_sessions(ws, c.hooks));
    state.trends_built = 0;
    state.patient_saved = 1;
    state.patient_data_saved = 1;
    return result;
}

bool import_practice_patient(SaveContext& c, const PatientWindowView& view, const std::string& path) {
    Workstation& ws = c.ws;
    const patients::RebuildResult rebuilt = patients::rebuild(database_folder(ws), c.time, ws.patients);
    if (const std::string message = rebuilt.message(); !message.empty()) c.messages.error(message);
    // Step 1: a new patient with no photo, no background and no selection, with the practice's equation set
    // from the settings as New Patient gives it: an import that stops below leaves this patient in the
    // window for the user to type in, and a finished import chooses the set again from the file.
    start_new_patient(c, view);
    ws.session->reference = ws.settings->reference;
    show_store_patient(ws);
    call(view.show_fields);
    mark_patient_shown(ws);
    // Steps 2 to 11 (read the file, then every value) are worked out before anything is filled. A bad value
    // stops with its message: the window keeps what the steps before it filled, so that the user mends one
    // box, and nothing is saved.
    const patients::ImportPlan plan =
        patients::read_and_plan_import(path, ws.patients, ws.settings, patients::import_weather(ws.device));
    if (!plan.patient) {
        patients::fill_fields_from_import(plan.filled, patients::ImportFill::new_patient, c.fields(),
                                          plan.filled_through);
        call(view.show_fields);
        mark_patient_shown(ws);
        c.messages.error(plan.error);
        // The window may close now ("formoff"); whenever it is shown next it starts as New Patient leaves
        // it, with the practice's set, not with the consultation defaults of an empty store.
        patient_window_starts_new(ws);
        return false;
    }
    patients::fill_fields_from_import(*plan.patient, patients::ImportFill::new_patient, c.fields());
    call(view.show_fields);
    mark_patient_shown(ws);
    // Step 12: Save/Edit Patient.
    return save_and_show(c, view, &save_button);
}

}  // namespace spiro::workstation
