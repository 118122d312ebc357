#pragma once
// The patient being edited (`PatientsState::edited`, patients/patient_record.h) on the Workstation: how it
// is filled from the store and from a recall, how what is typed goes into it, and the marks of unsaved
// data. The patient window shows the record and calls these when its controls change; the saves
// (workstation/patient_saving.h, workstation/consultation_save.h) take the patient from the record, so none
// of them needs the window. The other small changes the patient windows make to the patients' state (the
// company filter shown, the integration window's check boxes) are here too: a window changes state only
// through these actions, never by assigning a field.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/consultation_reader.h"
#include "patients/patient_record.h"

namespace spiro::workstation {

struct Workstation;

// The store's patient into the record (`show_patient`): every field, the caption and the labels; the pack
// years also into `PatientsState::pack_years`.
void show_store_patient(Workstation& ws);

// What a recall read into the record (memo texts, picture, the file's header bytes), then the store's
// patient as show_store_patient.
void show_recalled_patient(Workstation& ws, const core::ConsultationReadResult& read);

// The values the patient window's controls hold, typed or set, into the record.
void take_typed_patient(Workstation& ws, const patients::PatientFields& typed);

// The manual report as the interpretation window edits it.
void take_manual_report(Workstation& ws, const std::string& text);

// A reduced picture the user chose into the record (patients::take_chosen_photo).
void take_chosen_picture(Workstation& ws, std::span<const std::uint8_t> jpeg);

// The record as it stands now counts as what the store holds (shown from it, or saved).
void mark_patient_shown(Workstation& ws);

// Before a leave that asks the unsaved-data question: the data counts as saved exactly when every field the
// user can change still holds what was last shown from the store (or saved), so edits undone ask nothing and
// a changed field always asks.
void settle_unchanged(Workstation& ws);

// The Patient page holds an unsaved change (`patient_saved`); the window's data as a whole is
// workstation::mark_patient_data_unsaved (workstation/main_window_flags.h).
void mark_patient_page_unsaved(Workstation& ws);

// The pack years of the smoking rate and years the window shows, kept for the report header; returned.
std::int32_t take_pack_years(Workstation& ws, int smoking_index, std::int32_t smoking_years);

// The integration window's Import and Edit check boxes of patient item `item` (0 to 17).
void set_import_flag(Workstation& ws, std::size_t item, bool on);
void set_edit_flag(Workstation& ws, std::size_t item, bool on);

// The company filter box shows `company` ("All": no filter) without the list being rebuilt.
void company_filter_shown(Workstation& ws, const std::string& company);

}  // namespace spiro::workstation
