// The patient-fields model: defaults, units, pack years, dates and the three ways into the store.
#include <gtest/gtest.h>

#include "core/ui_texts.h"
#include "patients/patient_fields.h"

namespace spiro::patients {
namespace {

TEST(PatientFields, NewPatientDefaultsShownAndTakenBack) {
    const core::UiTexts texts;
    core::sett settings;
    settings.room_temp = 23;
    settings.humidity = 41;
    settings.pressure = 745;
    core::ses s;
    s.last_name = "Old";
    s.bronch_hours = 4;  // bronchodilator type and hours are not defaults
    s.bronchodilator = 1;
    new_patient_defaults(s, settings, texts);
    EXPECT_EQ(s.last_name, "");
    EXPECT_EQ(s.height_cm, 170);
    EXPECT_EQ(s.height_in, 67);  // 170 / 2.54 = 66.93; + 0.5 = 67.43
    EXPECT_EQ(s.weight_kg, 60);
    EXPECT_EQ(s.weight_lbs, 132);  // 60 * 2.205 = 132.3; + 0.5 = 132.8
    EXPECT_EQ((std::array{s.birth_day, s.birth_month, s.birth_year}), (std::array{15, 6, 1966}));
    EXPECT_EQ(s.reference, "ECCS");
    EXPECT_EQ(s.ethnicity_text, "Caucasian");
    EXPECT_EQ(s.smoking_text, "0 per day");
    EXPECT_EQ((std::array{s.room_temp, s.humidity, s.pressure}), (std::array{23, 41, 745}));
    EXPECT_EQ(s.bronch_hours, 4);
    EXPECT_EQ(s.bronchodilator, 1);

    PatientFields fields;
    PatientsState state;
    show_patient(s, kMetric, texts, fields, state);
    EXPECT_EQ(fields.reference_index, 0);        // "ECCS" is the first set
    EXPECT_EQ(fields.height_label, "(5.7\" )");  // 67 in = 5 ft 7 in
    EXPECT_EQ(fields.weight_label, "132 lbs");
    EXPECT_EQ(fields.caption, "Patient Record  [, ]");
    core::ses taken;
    take_for_save_patient(fields, kMetric, texts, taken);
    EXPECT_EQ(taken.reference, "ECCS");
    EXPECT_EQ(taken.height_cm, 170);
    EXPECT_EQ(taken.weight_kg, 60);
    EXPECT_EQ(taken.ethnicity_text, "Caucasian");
    EXPECT_EQ(taken.sex_text, "Male");
    EXPECT_EQ((std::array{taken.birth_day, taken.birth_month, taken.birth_year}), (std::array{15, 6, 1966}));
}

TEST(PatientFields, UnitsBothWays) {
    // 67 in * 2.54 = 170.18 -> 170 cm; 132 lbs / 2.205 = 59.86 -> 60 kg; and back 170 cm -> 67 in, 60 kg ->
    // 132 lbs. Half up: 127 cm / 2.54 = 50.0 exactly -> 50; 1 kg * 2.205 = 2.205 -> 2; 3 lbs / 2.205 = 1.36
    // -> 1.
    EXPECT_EQ(cm_from_inches(67), 170);
    EXPECT_EQ(kg_from_lbs(132), 60);
    EXPECT_EQ(inches_from_cm(170), 67);
    EXPECT_EQ(lbs_from_kg(60), 132);
    EXPECT_EQ(inches_from_cm(127), 50);
    EXPECT_EQ(lbs_from_kg(1), 2);
    EXPECT_EQ(kg_from_lbs(3), 1);

    const core::UiTexts texts;
    PatientFields imperial;
    imperial.height = 67;
    imperial.weight = 132;
    core::ses s;
    take_for_save_patient(imperial, kImperial, texts, s);
    EXPECT_EQ((std::array{s.height_in, s.height_cm, s.weight_lbs, s.weight_kg}),
              (std::array{67, 170, 132, 60}));
    PatientFields shown;
    PatientsState state;
    show_patient(s, kImperial, texts, shown, state);
    EXPECT_EQ(shown.height, 67);
    EXPECT_EQ(shown.weight, 132);
}

// Imperial units: a height or weight whose box still holds what it was shown with keeps the metric value it
// was read with; a changed box is converted back. 158 cm / 2.54 = 62.20, + 0.5 -> 62 in, which would give
// 62 x 2.54 = 157.48, + 0.5 -> 157 cm. 70 kg x 2.205 = 154.35, + 0.5 -> 154 lbs. Changed: 63 in x 2.54 =
// 160.02, + 0.5 -> 160 cm; 160 lbs / 2.205 = 72.56, + 0.5 -> 73 kg.
TEST(PatientFields, InImperialUnitsAnUnchangedBoxKeepsItsMetricValue) {
    const core::UiTexts texts;
    core::ses stored;
    stored.height_cm = 158;
    stored.height_in = 62;
    stored.weight_kg = 70;
    stored.weight_lbs = 154;
    PatientsState state;
    PatientFields fields;
    show_patient(stored, kImperial, texts, fields, state);
    ASSERT_EQ(fields.height, 62);
    ASSERT_EQ(fields.weight, 154);
    for (const bool new_consultation : {true, false}) {
        core::ses s;
        if (new_consultation) {
            take_for_save_patient(fields, kImperial, texts, s);
        } else {
            take_for_edit_consultation(fields, kImperial, texts, false, s);
        }
        EXPECT_EQ((std::array{s.height_cm, s.height_in, s.weight_kg, s.weight_lbs}),
                  (std::array{158, 62, 70, 154}))
            << new_consultation;
    }

    PatientFields changed = fields;
    changed.height = 63;
    changed.weight = 160;
    core::ses s;
    take_for_save_patient(changed, kImperial, texts, s);
    EXPECT_EQ((std::array{s.height_cm, s.height_in, s.weight_kg, s.weight_lbs}),
              (std::array{160, 63, 73, 160}));

    // Shown in metric units, the box is the metric value: 158 cm stays, and the inches follow it.
    PatientFields metric;
    show_patient(stored, kMetric, texts, metric, state);
    core::ses m;
    take_for_save_patient(metric, kMetric, texts, m);
    EXPECT_EQ((std::array{m.height_cm, m.height_in}), (std::array{158, 62}));
}

// Imperial units: the label beside the pounds gives the kilograms of the patient shown, not what the label
// held before (176 lbs / 2.205 = 79.818... kg; it kept "59.86 kg" of the new-patient defaults' 132 lbs).
// Metric units give the pounds (80 kg x 2.205 = 176.4, + 0.5 = 176.9: 176 lbs).
TEST(PatientFields, TheWeightLabelFollowsThePatientShownInEitherUnits) {
    const core::UiTexts texts;
    core::ses s;
    s.weight_lbs = 176;
    s.weight_kg = 80;
    PatientsState state;
    PatientFields fields;
    fields.weight_label = "59.86 kg";
    show_patient(s, kImperial, texts, fields, state);
    EXPECT_EQ(fields.weight, 176);
    EXPECT_EQ(fields.weight_label, "79.82 kg");
    fields.weight_label = "132 lbs";
    show_patient(s, kMetric, texts, fields, state);
    EXPECT_EQ(fields.weight, 80);
    EXPECT_EQ(fields.weight_label, "176 lbs");
}

TEST(PatientFields, PackYears) {
    // "11-20 per day" stands for 20 a day: 15 years * 20 / 20 = 15; "over 40 per day" for 45: 3 * 45 / 20
    // = 6.75.
    EXPECT_EQ(packyears(2, 15), 15);
    EXPECT_EQ(packyears(4, 3), 6);
    EXPECT_EQ(packyears(0, 30), 0);
    EXPECT_EQ(packyears(7, 30), 0);
    const core::UiTexts texts;
    core::ses s;
    s.smoking = 4;
    s.smoking_years = 3;
    PatientFields fields;
    PatientsState state;
    show_patient(s, kMetric, texts, fields, state);
    EXPECT_EQ(fields.pack_years_label, "Pack years: 6");
    EXPECT_EQ(state.pack_years, 6);
}

TEST(PatientFields, BirthDateChecksOfTheSave) {
    EXPECT_FALSE(check_date(2024, 2, 29));
    EXPECT_TRUE(check_date(2023, 2, 29));
    EXPECT_TRUE(check_date(1966, 4, 31));
    struct DateCase {
        std::array<int, 3> typed;  // day, month, year
        std::array<int, 3> saved;
        bool invalid;
    };
    for (const DateCase& c :
         {DateCase{{30, 2, 1980}, {28, 6, 1966}, true},
          DateCase{{5, 3, 1750}, {5, 3, 1820}, false},  // 1750 -> 1800, then 1820
          DateCase{{0, 13, 9001}, {1, 12, 1966}, false}, DateCase{{40, 0, 1970}, {31, 1, 1970}, false}}) {
        PatientFields f;
        f.birth_day = c.typed[0];
        f.birth_month = c.typed[1];
        f.birth_year = c.typed[2];
        EXPECT_EQ(clamp_birth_date_for_save(f), c.invalid);
        EXPECT_EQ((std::array{f.birth_day, f.birth_month, f.birth_year}), c.saved);
    }
}

TEST(PatientFields, TheThreeTakesDifferInWhatTheyTake) {
    const core::UiTexts texts;
    PatientFields f;
    f.last_name = "  Doe ";
    f.sex_index = 5;  // above 1 counts as 1
    f.ethnicity_index = 1;
    f.smoking_index = 3;
    f.reference_index = 9;  // "ERS93"
    f.height = 180;
    f.company = " Mill ";
    f.bronch_hours.reset();
    core::ses base;
    base.reference = "Knudson";
    base.height_cm = 150;
    base.company = "Forge";
    base.ethnicity = 3;
    base.smoking = 1;
    base.bronch_hours = 8;

    core::ses consultation = base;
    take_for_edit_consultation(f, kMetric, texts, false, consultation);
    EXPECT_EQ(consultation.last_name, "Doe");
    EXPECT_EQ(consultation.sex, 1);
    EXPECT_EQ(consultation.sex_text, "Female");
    EXPECT_EQ(consultation.height_cm, 180);
    EXPECT_EQ(consultation.company, "Mill");
    EXPECT_EQ(consultation.ethnicity, 3);  // indices not taken
    EXPECT_EQ(consultation.smoking, 1);
    EXPECT_EQ(consultation.smoking_text, "21-40 per day");
    EXPECT_EQ(consultation.reference, "Knudson");  // the consultation keeps its set
    EXPECT_EQ(consultation.bronch_hours, 0);       // an empty box gives 0
    take_for_edit_consultation(f, kMetric, texts, true, consultation);
    EXPECT_EQ(consultation.reference, "ERS93");

    core::ses patient = base;
    take_for_edit_patient(f, texts, false, patient);
    EXPECT_EQ(patient.ethnicity, 1);
    EXPECT_EQ(patient.ethnicity_text, "African");
    EXPECT_EQ(patient.smoking, 1);      // text only
    EXPECT_EQ(patient.height_cm, 150);  // consultation level stays
    EXPECT_EQ(patient.company, "Forge");
    EXPECT_EQ(patient.reference, "Knudson");

    core::ses fresh = base;
    f.reference_index = -1;  // no selection keeps the stored set
    take_for_save_patient(f, kMetric, texts, fresh);
    EXPECT_EQ(fresh.reference, "Knudson");
    EXPECT_EQ(fresh.ethnicity, 1);
    EXPECT_EQ(fresh.smoking, 3);
}

TEST(PatientFields, DuplicateSearchCountsLetterCase) {
    PatientsState state;
    state.patient_list = {{"Doe, Jane", "05031960F", "Doe", "Jane", "a"},
                          {"Roe, Max", "01121999M", "Roe", "Max", "b"},
                          {"Doe, Jane", "05031960F", "Doe", "Jane", "c"}};
    PatientFields f;
    f.last_name = "Doe";
    f.first_name = "Jane";
    f.birth_day = 5;
    f.birth_month = 3;
    f.birth_year = 1960;
    f.sex_index = 1;
    core::ses s;
    make_patient_key(f, "N1", s);
    EXPECT_EQ(s.patient_key, "05031960F");
    EXPECT_EQ(s.site_tag, "N1");
    EXPECT_EQ(find_duplicate_patient(state, s), 2);  // the later match
    f.last_name = "DOE";
    make_patient_key(f, "", s);
    EXPECT_FALSE(find_duplicate_patient(state, s).has_value());
}

}  // namespace
}  // namespace spiro::patients
