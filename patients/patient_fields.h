#pragma once
// The rules over the patient being edited (patients/patient_record.h): the logic here fills it from the test
// store (`show_patient`), takes it into the store in the three ways the save operations need, and holds the
// rules of units, birth dates, pack years and the patient key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/body_units.h"
#include "core/consultation_store.h"
#include "core/settings_codes.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/patient_record.h"
#include "patients/patients_state.h"

namespace spiro::patients {

inline constexpr std::int32_t kMetric = core::kUnitTypeMetric;      // `unit_type`: centimetres and kilograms
inline constexpr std::int32_t kImperial = core::kUnitTypeImperial;  // inches and pounds

// Item texts of the list boxes, in the current language.
std::vector<std::string> sex_items(const core::UiTexts& texts);
std::vector<std::string> ethnicity_items(const core::UiTexts& texts);
std::vector<std::string> smoking_items(const core::UiTexts& texts);
std::vector<std::string> bronchodilator_items();
std::vector<std::string> position_items();
std::vector<std::string> reference_items();

// Whole units rounded half up: trunc(value + 0.5).
using core::cm_from_inches;
using core::inches_from_cm;
using core::kg_from_lbs;
using core::lbs_from_kg;

// True when the two hold the same values in every field the user can change (texts compared as saving takes
// them, trimmed; the chosen picture; the manual report and background memos; a number box's text that is no
// whole number). Labels, the caption and the header bytes do not count.
bool same_entries(const PatientFields& a, const PatientFields& b);

// Pack years: trunc(years × cigarettes a day / 20), the smoking-rate index 0..4 standing for 0, 10, 20,
// 30, 45.
std::int32_t packyears(int smoking_index, std::int32_t smoking_years);

// True when year/month/day is not a calendar date (`check_date`).
bool check_date(int year, int month, int day);

// The new-patient defaults (`new_patient_defaults`) from the settings' weather values and the texts.
void new_patient_defaults(core::ses& session, const core::sett& settings, const core::UiTexts& texts);

// Copies the store into the fields (`show_patient`) and sets the caption and labels; the pack years also go
// into `state.pack_years`. The height and weight boxes are filled in `unit_type` (the settings' units), which
// the fields keep as theirs.
void show_patient(const core::ses& session, std::int32_t unit_type, const core::UiTexts& texts,
                  PatientFields& fields, PatientsState& state);

// The three ways of taking the window into the store. `unit_type` is the units the height and weight boxes
// hold: the fields' own `unit_type`, which a unit change in the settings does not change.
// New consultation: every field, the sex forced into 0..1, the indices of sex, ethnicity and smoking, and
// the equation set of the Reference box (kept when it has no selection).
void take_for_save_patient(const PatientFields& fields, std::int32_t unit_type, const core::UiTexts& texts,
                           core::ses& session);
// Re-saved consultation: as above but ethnicity and smoking rate by text only, and the equation set only
// when `take_reference`.
void take_for_edit_consultation(const PatientFields& fields, std::int32_t unit_type,
                                const core::UiTexts& texts, bool take_reference, core::ses& session);
// A patient rewrite: the Patient ID group, birth date, sex, ethnicity, smoking text, bronchodilator hours and
// type and position; the equation set only when `take_reference`. Everything else keeps the consultation's.
void take_for_edit_patient(const PatientFields& fields, const core::UiTexts& texts, bool take_reference,
                           core::ses& session);

// `make_patient_key`: names (trimmed), birth date and sex (forced into 0..1 and written back to the box)
// from the fields, the site tag, and the key built from them.
void make_patient_key(PatientFields& fields, const std::string& site_tag, core::ses& session);

// The last patient list entry whose last name, first name and key equal the store's, letter case counting.
std::optional<int> find_duplicate_patient(const PatientsState& state, const core::ses& session);

// The birth-date clamps of Save/Edit Patient: day 1..31, month 1..12, year 1800..9000 (above: 1966); an
// invalid date becomes 28 June 1966 (returns true then: "Invalid date." is shown); then 1820 is the lowest
// year.
bool clamp_birth_date_for_save(PatientFields& fields);

}  // namespace spiro::patients
