/*
 * Moves patient data between the edit window's fields and the test store record `core::ses`.
 * show_patient fills the fields and remembers the box value and metric value it filled height and
 * weight with. The three take_for_* functions copy the fields back in different scopes, sharing
 * the helpers take_patient_id, take_sex, take_consultation and take_reference. List-box indices
 * become texts through the *_items lists, and an index outside a list gives an empty text.
 * Birth-date checks, pack years, the patient key and the duplicate lookup sit alongside.
 */
#include "patients/patient_fields.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/trimmed_text.h"
#include "patients/consultation_name.h"
#include "patients/field_rules.h"
#include "predicted/set_catalogue.h"

namespace spiro::patients {

namespace {
std::string item(const std::vector<std::string>& items, int index) {
    // A box with no selection (-1), or an index past the list's end, gives an empty string instead
    // of reading outside the vector.
    if (index < 0 || index >= static_cast<int>(items.size())) return {};
    return items[static_cast<std::size_t>(index)];
}

int sex_box_index(int index) {
    // Forces the index into 0..1: -1 becomes 0 and 2 becomes 1, so an absent or unknown selection
    // stores the first item.
    return index < 0 ? 0 : (index > 1 ? 1 : index);
}

// The birth date is copied exactly as the boxes hold it; nothing here clamps or checks it.
void take_patient_id(const PatientFields& f, core::ses& s) {
    s.last_name = core::trimmed(f.last_name);
    s.first_name = core::trimmed(f.first_name);
    s.patient_id = core::trimmed(f.patient_id);
    s.telephone = core::trimmed(f.telephone);
    s.personnel_number = core::trimmed(f.personnel_number);
    s.medical_number = core::trimmed(f.medical_number);
    s.birth_day = f.birth_day;
    s.birth_month = f.birth_month;
    s.birth_year = f.birth_year;
}

void take_sex(const PatientFields& f, const core::UiTexts& texts, core::ses& s) {
    // The clamped index serves both the stored code and the text, so the two always name the same
    // item.
    const int index = sex_box_index(f.sex_index);
    s.sex = static_cast<std::uint8_t>(index);
    s.sex_text = item(sex_items(texts), index);
}

void take_reference(const PatientFields& f, core::ses& s) {
    // A box without a selection keeps the stored equation set.
    const std::string name = item(reference_items(), f.reference_index);
    if (!name.empty()) s.reference = name;
}

// The metric value of a box in inches or pounds: the value it was filled with while the box still holds what
// it was filled with in these units, else the box's value converted.
std::int32_t metric_of(std::int32_t box, const std::optional<FilledMeasure>& filled, std::int32_t unit_type,
                       std::int32_t (*convert)(std::int32_t)) {
    // Keeps the stored metric value exact across a show and save with the box unchanged. For
    // example, 171 cm is shown as 67 in, and converting 67 in back would give 170 cm. If the box
    // or the units changed since filling, the box's value is converted instead.
    if (filled && filled->unit_type == unit_type && filled->box == box) return filled->metric;
    return convert(box);
}

// Everything of a new or re-saved consultation except the sex, ethnicity and smoking-rate indices.
void take_consultation(const PatientFields& f, std::int32_t unit_type, const core::UiTexts& texts,
                       core::ses& s) {
    take_patient_id(f, s);
    take_sex(f, texts, s);
    s.ethnicity_text = item(ethnicity_items(texts), f.ethnicity_index);
    s.smoking_text = item(smoking_items(texts), f.smoking_index);
    // Imperial boxes hold inches and pounds, and the metric values come through metric_of. Metric
    // boxes already hold the exact metric values, and the imperial ones are simply derived from
    // them.
    if (unit_type == kImperial) {
        s.height_in = f.height;
        s.height_cm = metric_of(f.height, f.height_filled, unit_type, &cm_from_inches);
        s.weight_lbs = f.weight;
        s.weight_kg = metric_of(f.weight, f.weight_filled, unit_type, &kg_from_lbs);
    } else {
        s.height_cm = f.height;
        s.height_in = inches_from_cm(f.height);
        s.weight_kg = f.weight;
        s.weight_lbs = lbs_from_kg(f.weight);
    }
    s.smoking_years = f.smoking_years;
    s.quit_years = f.quit_years;
    s.pressure = f.pressure;
    s.room_temp = f.room_temp;
    s.humidity = f.humidity;
    // max(0, …) turns an unselected box (-1) into index 0 before the narrowing cast.
    s.position = static_cast<std::uint8_t>(std::max(0, f.position_index));
    s.bronchodilator = static_cast<std::uint8_t>(std::max(0, f.bronchodilator_index));
    // An empty bronchodilator-hours box is stored as 0.
    s.bronch_hours = f.bronch_hours.value_or(0);
    s.company = core::trimmed(f.company);
    s.department = core::trimmed(f.department);
    s.industry = core::trimmed(f.industry);
    s.occupation = core::trimmed(f.occupation);
    s.medication = core::trimmed(f.medication);
    s.illness = core::trimmed(f.illness);
}
}  // namespace

// Each list's order is the index order stored in the record and read back by show_patient, so
// reordering items changes what saved indices mean.
std::vector<std::string> sex_items(const core::UiTexts& t) {
    return {t.txt_male, t.txt_female};
}
std::vector<std::string> ethnicity_items(const core::UiTexts& t) {
    return {t.txt_caucasian, t.txt_african, t.txt_mexican, t.txt_asian, t.txt_indian, t.txt_other};
}
std::vector<std::string> smoking_items(const core::UiTexts& t) {
    return {t.txt_0_per_day, t.txt_0_10_per_day, t.txt_11_20_per_day, t.txt_21_40_per_day,
            t.txt_over_40_per_day};
}
std::vector<std::string> bronchodilator_items() {
    return {"none", "inhaled bronchodilator (4 hours)", "theophyline preparations (12 hours)",
            "theophyline slow release preparations (24 hours)"};
}
std::vector<std::string> position_items() {
    return {"unspecified", "sitting", "standing"};
}
std::vector<std::string> reference_items() {
    // The selectable equation sets in catalogue order; show_patient looks up `s.reference` here by
    // exact text.
    return {predicted::kSelectableSetNames.begin(), predicted::kSelectableSetNames.end()};
}

std::int32_t packyears(int smoking_index, std::int32_t smoking_years) {
    static constexpr std::int32_t kCigarettes[] = {0, 10, 20, 30, 45};
    // An index outside 0..4, such as -1 for no selection, counts as 0 a day. For example, index 3
    // (30 a day) over 15 years gives 450 / 20 = 22.
    const std::int32_t a_day = smoking_index >= 0 && smoking_index <= 4 ? kCigarettes[smoking_index] : 0;
    return smoking_years * a_day / 20;  // whole numbers: the division truncates as the definition does
}

bool same_entries(const PatientFields& a, const PatientFields& b) {
    // Texts are compared trimmed, so a change of surrounding blanks alone is not a change.
    const auto texts = [](const PatientFields& f) {
        return std::array<std::string, 12>{
            core::trimmed(f.last_name),  core::trimmed(f.first_name),       core::trimmed(f.patient_id),
            core::trimmed(f.telephone),  core::trimmed(f.personnel_number), core::trimmed(f.medical_number),
            core::trimmed(f.company),    core::trimmed(f.department),       core::trimmed(f.industry),
            core::trimmed(f.occupation), core::trimmed(f.medication),       core::trimmed(f.illness)};
    };
    const auto numbers = [](const PatientFields& f) {
        // An empty bronchodilator-hours box counts as 0 here, so it equals a box holding 0.
        return std::array<std::int64_t, 18>{f.sex_index,
                                            f.ethnicity_index,
                                            f.birth_day,
                                            f.birth_month,
                                            f.birth_year,
                                            f.height,
                                            f.weight,
                                            f.smoking_index,
                                            f.smoking_years,
                                            f.quit_years,
                                            f.bronch_hours.value_or(0),
                                            f.bronchodilator_index,
                                            f.reference_index,
                                            f.position_index,
                                            f.pressure,
                                            f.room_temp,
                                            f.humidity,
                                            f.chosen_picture_length};
    };
    return texts(a) == texts(b) && numbers(a) == numbers(b) && a.unread_numbers == b.unread_numbers &&
           a.background == b.background && a.manual_report == b.manual_report &&
           a.chosen_picture == b.chosen_picture && a.photo_file_name_loaded == b.photo_file_name_loaded;
}

bool check_date(int year, int month, int day) {
    // Returns true for an invalid date. The month check also keeps `month - 1` inside kDays.
    if (month < 1 || month > 12 || day < 1) return true;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap years: 2000 is one and 1900 is not, so 29 February 1900 is invalid.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : kDays[month - 1];
    // A year outside 1..9999 is invalid even when the day fits the month.
    return day > last || year < 1 || year > 9999;
}

void new_patient_defaults(core::ses& s, const core::sett& settings, const core::UiTexts& texts) {
    for (std::string* text :
         {&s.last_name, &s.first_name, &s.patient_id, &s.telephone, &s.personnel_number, &s.medical_number,
          &s.occupation, &s.company, &s.department, &s.industry, &s.illness, &s.medication}) {
        text->clear();
    }
    // The default height and weight are set in both unit systems, so either units' boxes show a
    // value.
    s.height_cm = 170;
    s.weight_kg = 60;
    s.height_in = inches_from_cm(170);  // 66.93 + 0.5 -> 67
    s.weight_lbs = lbs_from_kg(60);     // 132.3 + 0.5 -> 132
    s.birth_day = 15;
    s.birth_month = 6;
    s.birth_year = 1966;
    s.reference = "ECCS";
    const core::PatientDefaults defaults = core::patient_defaults(texts);
    s.ethnicity_text = defaults.ethnicity_text;
    s.smoking_text = defaults.smoking_text;
    s.smoking_years = 0;
    s.quit_years = 0;
    s.room_temp = settings.room_temp;
    s.humidity = settings.humidity;
    s.pressure = settings.pressure;
    // The indices become 0, the first item of each list, while the ethnicity and smoking texts
    // come from core::patient_defaults.
    s.sex = 0;
    s.ethnicity = 0;
    s.smoking = 0;
    s.position = 0;
}

void show_patient(const core::ses& s, std::int32_t unit_type, const core::UiTexts& texts, PatientFields& f,
                  PatientsState& state) {
    f.caption = texts.txt_patient_record + "  [" + s.last_name + ", " + s.first_name + "]";
    f.last_name = s.last_name;
    f.first_name = s.first_name;
    f.patient_id = s.patient_id;
    f.telephone = s.telephone;
    f.personnel_number = s.personnel_number;
    f.medical_number = s.medical_number;
    // Only values above 1 are clamped; the stored value is otherwise shown as it is.
    f.sex_index = s.sex > 1 ? 1 : s.sex;
    f.ethnicity_index = s.ethnicity;
    f.smoking_index = s.smoking;
    f.position_index = s.position;
    f.bronchodilator_index = s.bronchodilator;
    // The index stays -1 when `s.reference` names no selectable set, and take_reference then keeps
    // the stored set on saving.
    f.reference_index = -1;
    const std::vector<std::string> references = reference_items();
    for (std::size_t i = 0; i < references.size(); ++i) {
        // There is no break, so if the same name appeared twice, the last match would win.
        if (references[i] == s.reference) f.reference_index = static_cast<int>(i);
    }
    f.company = s.company;
    f.department = s.department;
    f.industry = s.industry;
    f.occupation = s.occupation;
    f.medication = s.medication;
    f.illness = s.illness;

    const int day = std::clamp(s.birth_day, 1, 31);
    const int month = std::clamp(s.birth_month, 1, 12);
    // Years below 1700 are raised to 1700, and years above 9000 become 1966.
    int year = s.birth_year < 1700 ? 1700 : s.birth_year;
    if (year > 9000) year = 1966;
    // The boxes are filled only for a valid date with a year above 1820; otherwise they keep what
    // they held. For example, 30 February 1980 or any year in 1700..1820 leaves them unchanged.
    if (year > 1820 && !check_date(year, month, day)) {
        f.birth_day = day;
        f.birth_month = month;
        f.birth_year = year;
    }

    // A label in feet and inches from the stored inches: 67 in gives feet 5, remainder 7, "(5.7"
    // )".
    const std::int32_t feet = s.height_in / 12;
    f.height_label = fmt::format("({}.{}\" )", feet, s.height_in - 12 * feet);
    if (unit_type == kImperial) {
        f.height = s.height_in;
        f.weight = s.weight_lbs;
        f.weight_label = kilograms_label(s.weight_lbs);
    } else {
        f.height = s.height_cm;
        f.weight = s.weight_kg;
        // With metric boxes the label shows the pounds converted from kilograms.
        f.weight_label = fmt::format("{} lbs", lbs_from_kg(s.weight_kg));
    }
    f.unit_type = unit_type;
    f.unread_numbers.clear();
    // Records what each box was filled with, so that metric_of can return the exact metric value
    // while the box stays unchanged.
    f.height_filled = FilledMeasure{f.height, unit_type, s.height_cm};
    f.weight_filled = FilledMeasure{f.weight, unit_type, s.weight_kg};
    f.smoking_years = s.smoking_years;
    f.quit_years = s.quit_years;
    f.pressure = s.pressure;
    f.room_temp = s.room_temp;
    f.humidity = s.humidity;
    f.bronch_hours = s.bronch_hours;
    // Computed from the smoking index and years just copied, so the label matches the boxes.
    state.pack_years = packyears(f.smoking_index, f.smoking_years);
    f.pack_years_label = texts.txt_pack_years + ": " + std::to_string(state.pack_years);
}

void take_for_save_patient(const PatientFields& f, std::int32_t unit_type, const core::UiTexts& texts,
                           core::ses& s) {
    take_consultation(f, unit_type, texts, s);
    // Only a new consultation stores the ethnicity and smoking indices; an unselected box (-1)
    // stores 0.
    s.ethnicity = static_cast<std::uint8_t>(std::max(0, f.ethnicity_index));
    s.smoking = static_cast<std::uint8_t>(std::max(0, f.smoking_index));
    take_reference(f, s);
}

void take_for_edit_consultation(const PatientFields& f, std::int32_t unit_type, const core::UiTexts& texts,
                                bool reference, core::ses& s) {
    take_consultation(f, unit_type, texts, s);
    // The equation set is taken only when the caller asks; otherwise the record keeps its own.
    if (reference) take_reference(f, s);
}

void take_for_edit_patient(const PatientFields& f, const core::UiTexts& texts, bool reference, core::ses& s) {
    // Height, weight, smoking and quit years, weather, company and the other job texts are not
    // taken here.
    take_patient_id(f, s);
    take_sex(f, texts, s);
    s.ethnicity = static_cast<std::uint8_t>(std::max(0, f.ethnicity_index));
    s.ethnicity_text = item(ethnicity_items(texts), f.ethnicity_index);
    s.smoking_text = item(smoking_items(texts), f.smoking_index);
    s.bronch_hours = f.bronch_hours.value_or(0);
    s.bronchodilator = static_cast<std::uint8_t>(std::max(0, f.bronchodilator_index));
    s.position = static_cast<std::uint8_t>(std::max(0, f.position_index));
    if (reference) take_reference(f, s);
}

void make_patient_key(PatientFields& f, const std::string& site_tag, core::ses& s) {
    s.birth_day = f.birth_day;
    s.birth_month = f.birth_month;
    s.birth_year = f.birth_year;
    s.last_name = core::trimmed(f.last_name);
    s.first_name = core::trimmed(f.first_name);
    // The clamped sex is written back to the box as well, so the window shows what the key is
    // built from.
    f.sex_index = sex_box_index(f.sex_index);
    s.sex = static_cast<std::uint8_t>(f.sex_index);
    s.site_tag = site_tag;
    // patient_key is called last, after the names, birth date, sex and site tag are set in `s`.
    s.patient_key = patient_key(s);
}

std::optional<int> find_duplicate_patient(const PatientsState& state, const core::ses& s) {
    std::optional<int> found;
    // The scan has no break, so the last matching entry's position is returned. All three
    // comparisons are exact, so letter case counts.
    for (std::size_t i = 0; i < state.patient_list.size(); ++i) {
        const PatientListEntry& e = state.patient_list[i];
        if (e.last_name == s.last_name && e.first_name == s.first_name && e.patient_key == s.patient_key) {
            found = static_cast<int>(i);
        }
    }
    return found;
}

bool clamp_birth_date_for_save(PatientFields& f) {
    auto clamp = [&f](int lowest_year) {
        f.birth_day = std::clamp(f.birth_day, 1, 31);
        f.birth_month = std::clamp(f.birth_month, 1, 12);
        if (f.birth_year < lowest_year) f.birth_year = lowest_year;
        if (f.birth_year > 9000) f.birth_year = 1966;
    };
    // The first pass raises the year to at least 1800 before the date is checked.
    clamp(1800);
    const bool invalid = check_date(f.birth_year, f.birth_month, f.birth_day);
    if (invalid) {
        // For example, 31 April 1990 is invalid (April has 30 days), so it becomes 28 June 1966
        // and true is returned.
        f.birth_day = 28;
        f.birth_month = 6;
        f.birth_year = 1966;
    }
    // A valid date before 1820 passes the check and is then raised; for example, 10 March 1805
    // becomes 10 March 1820.
    clamp(1820);
    return invalid;
}

}  // namespace spiro::patients
