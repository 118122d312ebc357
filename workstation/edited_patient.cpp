/*
 * Moves the patient being edited in and out of the Workstation's patients state, one small action
 * per control or event of the patient windows. Each function writes only its own part of
 * `ws.patients`. The unsaved-data marks rest on two copies of the record: `edited`, which typing
 * changes, and `edited_as_shown`, a snapshot that mark_patient_shown takes. settle_unchanged
 * compares the two, so the snapshot has to be refreshed after every show or save for that
 * comparison to mean anything.
 */
#include "workstation/edited_patient.h"

#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/field_rules.h"
#include "patients/patient_fields.h"
#include "patients/patient_photo.h"
#include "patients/patients_state.h"
#include "workstation/patient_saving.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

void show_store_patient(Workstation& ws) {
    patients::show_patient(ws.session, ws.settings->unit_type, ws.texts, ws.patients->edited, ws.patients);
}

void show_recalled_patient(Workstation& ws, const core::ConsultationReadResult& read) {
    take_read_result(read, ws.patients->edited);
    show_store_patient(ws);
}

void take_typed_patient(Workstation& ws, const patients::PatientFields& typed) {
    patients::PatientFields& edited = ws.patients->edited;
    // The old values are copied before the overwrite so that relabel_changed_measures can compare
    // old and new, using the unit type that was just typed.
    const patients::PatientFields before = edited;
    edited = typed;
    patients::relabel_changed_measures(before, edited.unit_type, edited);
}

void take_manual_report(Workstation& ws, const std::string& text) {
    ws.patients->edited.manual_report = text;
}

void take_chosen_picture(Workstation& ws, std::span<const std::uint8_t> jpeg) {
    patients::take_chosen_photo(jpeg, ws.patients->edited, ws.patients);
}

void mark_patient_shown(Workstation& ws) {
    ws.patients->edited_as_shown = ws.patients->edited;
}

void settle_unchanged(Workstation& ws) {
    patients::PatientsState& state = ws.patients;
    // Both flags come from the same comparison: 1 when the entries match, 0 otherwise, so an
    // unchanged record also clears an earlier unsaved mark.
    const std::uint8_t saved = patients::same_entries(state.edited, state.edited_as_shown) ? 1 : 0;
    state.patient_saved = saved;
    state.patient_data_saved = saved;
}

void mark_patient_page_unsaved(Workstation& ws) {
    ws.patients->patient_saved = 0;
}

std::int32_t take_pack_years(Workstation& ws, int smoking_index, std::int32_t smoking_years) {
    // Stored before it is returned, so the caller and later readers of `pack_years` see the same
    // value.
    ws.patients->pack_years = patients::packyears(smoking_index, smoking_years);
    return ws.patients->pack_years;
}

void set_import_flag(Workstation& ws, std::size_t item, bool on) {
    // `at` throws std::out_of_range for an item past the array's end instead of writing beyond it.
    ws.patients->import_flags.at(item) = on ? 1 : 0;
}

void set_edit_flag(Workstation& ws, std::size_t item, bool on) {
    ws.patients->edit_flags.at(item) = on ? 1 : 0;
}

void company_filter_shown(Workstation& ws, const std::string& company) {
    ws.patients->company_filter = company;
}

}  // namespace spiro::workstation
