#pragma once
// The patient being edited as plain values: what each control of the patient window's Patient and
// Consultations pages holds, and what those controls do not hold (picture, header bytes, labels). The
// Workstation holds one (`PatientsState::edited`, patients/patients_state.h): the patient window shows it and
// writes what is typed into it, and every save takes the patient from it, so that a save needs no window.
//
// Texts are Windows-1252. List boxes hold an item index (-1: no selection).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_codes.h"

namespace spiro::patients {

// The number boxes of the Consultations page.
enum class NumberBox {
    height,
    weight,
    smoking_years,
    quit_years,
    bronch_hours,
    pressure,
    room_temp,
    humidity
};

// A number box's text that the box could not hold as its value (no whole number, or one outside the box's
// range), as typed.
struct UnreadNumber {
    NumberBox box = NumberBox::height;
    std::string text;
    bool operator==(const UnreadNumber&) const = default;
};

// A height or weight box as it was filled from the store or an import: the box's value, the unit system it
// was shown in and the metric value (cm or kg) it stands for.
struct FilledMeasure {
    std::int32_t box = 0;
    std::int32_t unit_type = 0;
    std::int32_t metric = 0;
};

struct PatientFields {
    // Patient page, Patient ID group.
    std::string last_name;         // Edit6
    std::string first_name;        // Edit3
    std::string patient_id;        // Edit4
    std::string telephone;         // Edit1
    std::string personnel_number;  // Edit2
    std::string medical_number;    // Edit5
    // Particulars.
    int sex_index = 0;        // JvComboBox2: txt_male, txt_female
    int ethnicity_index = 0;  // JvComboBox1: Caucasian, African, Mexican, Asian, Indian, Other
    int birth_day = 15, birth_month = 6, birth_year = 1966;  // JvDateTimePicker1
    std::string background;                                  // Memo1
    // Portrait (Image2): the stored picture bytes, their length and the photo's file name.
    std::vector<std::uint8_t> patient_picture;
    std::int32_t patient_picture_length = 0;
    std::string photo_file_name;
    // The picture the user chose last (`patient_picture_backup`, its length and `photo_file_name_loaded`):
    // while `photo_loaded` is 1 the patient's rewrites store it in place of what each file held.
    std::vector<std::uint8_t> chosen_picture;
    std::int32_t chosen_picture_length = 0;
    std::string photo_file_name_loaded;

    // Consultations page.
    std::int32_t height = 170;  // JvSpinEdit1: cm or inches by `unit_type` below
    std::int32_t weight = 60;   // JvSpinEdit2: kg or lbs by `unit_type` below
    // The units the height and weight boxes hold, those of the settings when the record was last filled (from
    // the store or an import). A unit change in the settings leaves them: a box filled with 165 cm is read as
    // 165 cm at every save until the record is filled again, and then shows 65 inches.
    std::int32_t unit_type = core::kUnitTypeMetric;
    // What the height and weight boxes were last filled with. In inches or pounds a box the user did not
    // change keeps the metric value it was read with: 158 cm is shown as 62 inches, which would give 157 cm.
    std::optional<FilledMeasure> height_filled, weight_filled;
    int smoking_index = 0;                                  // ComboBox4
    std::int32_t smoking_years = 0;                         // JvSpinEdit3
    std::int32_t quit_years = 0;                            // JvSpinEdit4
    std::optional<std::int32_t> bronch_hours;               // JvSpinEdit5; empty gives 0
    int bronchodilator_index = 0;                           // ComboBox2
    int reference_index = -1;                               // ComboBox18: predicted::kSelectableSetNames
    int position_index = 0;                                 // ComboBox1
    std::int32_t pressure = 760;                            // JvSpinEdit8, mmHg
    std::int32_t room_temp = 20;                            // JvSpinEdit6, °C
    std::int32_t humidity = 50;                             // JvSpinEdit7, %
    std::string company, department, industry, occupation;  // ComboBox7, ComboBox5, ComboBox6, ComboBox11
    std::string medication;                                 // ComboBox12
    std::string illness;                                    // Edit12
    std::string manual_report;                              // jvmemo1
    // The number boxes whose text the box could not hold (no whole number, or one outside the box's range:
    // patients::box_holds), in the page's order, with the text as typed (the box's number above stays the
    // last one it held). Every save that takes the boxes refuses while there is one
    // (patients::unread_number_refusal), and showing the record puts the text back into its box.
    std::vector<UnreadNumber> unread_numbers;

    // Labels and caption that show_patient sets.
    std::string caption;           // "Patient Record  [Last, First]"
    std::string height_label;      // "(5.7" )"
    std::string weight_label;      // "132 lbs"
    std::string pack_years_label;  // "Pack years: 15"

    // The header bytes of the consultation file the store was read from: a rewrite starts from them.
    std::vector<std::uint8_t> header_bytes;
};

}  // namespace spiro::patients
