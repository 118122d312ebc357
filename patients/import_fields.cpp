/*
 * Copies what an import worked out (an ImportedPatient) into the patient fields being edited, one
 * group per import step, each group only when `through` reaches that step's number. An import that
 * stopped therefore fills only the steps before the failing one. Optional list values that are
 * empty leave the field's current selection. The equation set is chosen by looking the imported
 * name up in `reference_items()`, ignoring ASCII case.
 */
#include "patients/import_fields.h"

#include "patients/field_rules.h"

namespace spiro::patients {

namespace {

// Only A to Z are folded, so bytes above 0x7F, such as Windows-1252 accented letters, must match
// exactly. Texts of different lengths are never equal.
bool same_without_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The list's own search: the first entry equal without regard to case, or -1.
int reference_index(std::string_view name) {
    // Searched from the start on each call and the first match wins, so of two items that differ
    // only in case, the lower index is chosen.
    const std::vector<std::string> items = reference_items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (same_without_case(items[i], name)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void fill_fields_from_import(const ImportedPatient& p, ImportFill fill, PatientFields& f, int through) {
    if (through >= kImportIdentity) {
        f.last_name = p.last_name;
        f.first_name = p.first_name;
        f.patient_id = p.patient_id;
        f.telephone = p.telephone;
        f.personnel_number = p.personnel_number;
        f.medical_number = p.medical_number;
        // The same "Manual Report" text goes to a different field: the manual report for a new
        // patient, the background text for a stored one.
        if (fill == ImportFill::new_patient) {
            f.manual_report = p.manual_report;
        } else {
            f.background = p.manual_report;
        }
    }
    if (through >= kImportSex) f.sex_index = p.sex;
    if (through >= kImportBirthDate) {
        f.birth_year = p.birth_year;
        f.birth_month = p.birth_month;
        f.birth_day = p.birth_day;
    }
    if (through >= kImportSmokingYears) {
        f.smoking_years = p.smoking_years;
        f.quit_years = p.quit_years;
    }
    // Cleared on every call, whatever `through` is, even for an import that stopped before the
    // body step.
    f.unread_numbers.clear();
    if (through >= kImportBody) {
        f.unit_type = p.unit_type;
        f.height = p.height;
        f.weight = p.weight;
        // Keeps the shown value, its unit type and the value as read in cm. For example, imperial
        // 71 with 180 cm keeps 180 if the box is left unchanged.
        f.height_filled = FilledMeasure{p.height, p.unit_type, p.height_cm};
        f.weight_filled = FilledMeasure{p.weight, p.unit_type, p.weight_kg};
        f.height_label = height_unit_label(p.height, p.unit_type);
        f.weight_label = weight_unit_label(p.weight, p.unit_type);
    }
    if (through >= kImportWeather) {
        f.room_temp = p.room_temp;
        f.humidity = p.humidity;
        f.pressure = p.pressure;
    }
    if (through >= kImportBronchodilator) {
        f.bronch_hours = p.bronch_hours;
        // An empty optional keeps the field's existing selection rather than resetting it.
        if (p.bronchodilator) f.bronchodilator_index = *p.bronchodilator;
        f.position_index = p.position;
    }
    if (through >= kImportLists) {
        if (p.ethnicity) f.ethnicity_index = *p.ethnicity;
        const int named = reference_index(p.reference);
        // A new patient whose import names no listed set gets the practice's, not the new-patient default
        // "ECCS"; a stored patient keeps the set of its consultations.
        if (named >= 0) {
            f.reference_index = named;
        } else if (fill == ImportFill::new_patient) {
            // A practice set that is not in the list also gives -1.
            f.reference_index = reference_index(p.practice_reference);
        } else {
            f.reference_index = -1;
        }
        f.company = p.company;
        f.department = p.department;
        f.industry = p.industry;
        f.occupation = p.occupation;
        f.medication = p.medication;
        f.illness = p.illness;
    }
    // No rate, which comes from a negative count per day, stores -1 so that no item is selected.
    if (through >= kImportSmokingRate) f.smoking_index = p.smoking_rate.value_or(-1);
}

}  // namespace spiro::patients
