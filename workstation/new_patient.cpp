#include "workstation/new_patient.h"

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/patient_fields.h"
#include "testing/testing_state.h"
#include "workstation/calibration_mode.h"
#include "workstation/edited_patient.h"
#include "workstation/hook_call.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace {

// The store's patient into the patient being edited, and that into the controls.
void show_store(SaveContext& c, const PatientWindowView& view) {
    show_store_patient(c.ws);
    call(view.show_fields);
}

// The company filter back to all patients when the window showed one: the list rebuilt, nothing selected.
void reset_company_filter(SaveContext& c, const PatientWindowView& view) {
    if (!view.reset_company_filter || !view.reset_company_filter()) return;
    filter_patients_by_company(c, c.ws.texts->txt_all);
    call(view.show_lists);
}

}  // namespace

void start_new_patient(SaveContext& c, const PatientWindowView& view) {
    Workstation& ws = c.ws;
    patients::PatientsState& state = ws.patients;
    state.patient_saved = 0;
    state.patient_entry_active = 1;
    state.window_starts_new = 0;  // the window holds a new patient now
    call(view.set_save_patient_hint, ws.texts->txt_save_patient);
    state.session_files.clear();
    state.sessions_patient = {};
    state.session_dates.clear();
    state.selected_consultation = -1;
    // The main window must not go on showing the previous patient's curves and values, nor name them.
    call(view.clear_main_displays);
    call(view.set_main_caption, main_caption(ws, ""));
    patients::new_patient_defaults(ws.session, ws.settings, ws.texts);
    // The patient typed in takes the practice's equation set, never the consultation defaults' "ECCS".
    ws.session->reference = ws.settings->reference;
    show_store(c, view);
    core::clear_session(ws.session, ws.core->store, core::patient_defaults(ws.texts));
    ws.core->store.calibration_replay = 0;  // the store holds no syringe strokes any more
    ws.session->reference = ws.settings->reference;  // the test store's defaults name "ECCS"
    // A calibration run left for a new patient ends here: its mode and the sequencer's presses with it.
    if (leave_calibration(ws)) call(view.show_mode);
    // No picture and no background: the portrait shows "No Photo".
    c.fields().patient_picture.clear();
    c.fields().patient_picture_length = 0;
    c.fields().photo_file_name.clear();
    c.fields().header_bytes.clear();
    c.fields().background.clear();
    call(view.show_picture_and_background);
    state.patient_index = -1;
    state.patient_list_index = -1;
    state.photo_loaded = 0;
    ws.core->store.patient_selected = 0;
    // The new patient's defaults, with no picture and no background, are what the window shows.
    mark_patient_shown(ws);
}

bool new_patient(SaveContext& c, const PatientWindowView& view) {
    if (c.ws.core->limited_mode == 1) {
        c.messages.warning(kLimitedModeText);
        return false;
    }
    reset_to_new_patient(c, view);
    return true;
}

void reset_to_new_patient(SaveContext& c, const PatientWindowView& view) {
    Workstation& ws = c.ws;
    reset_company_filter(c, view);
    // The manual report of the patient shown before must not stay with the new one.
    c.fields().manual_report.clear();
    start_new_patient(c, view);
    ws.core->store.post_mode = 0;
    ws.testing->toolbar.post_look = 0;
    ws.testing->toolbar.pre_post_enabled = 0;
    ws.session->reference = ws.settings->reference;
    ws.session->room_temp = ws.settings->room_temp;
    ws.session->humidity = ws.settings->humidity;
    ws.session->pressure = ws.settings->pressure;
    show_store(c, view);
    call(view.weather_reset);
    call(view.show_lists);
}

}  // namespace spiro::workstation
