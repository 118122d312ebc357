// The settings window's controls as values: fill, all-or-nothing store, labels, dates and the gesture.
#include "core/settings_form.h"

#include <gtest/gtest.h>

namespace spiro::core {
namespace {

constexpr std::string_view kNames[] = {"ECCS", "NHANES III", "Knudson", "ERS93"};

sett stored_settings() {
    sett s;
    check_adjust_percentages(s);
    s.reference = "ERS93";
    s.language = 1;
    s.pressure = 760;
    s.room_temp = 22;
    s.flow_temp = 34;
    s.humidity = 50;
    s.unit_type = 101;
    s.spiro_mode = 100;
    s.recalculate = 101;
    s.doctor_first_name = "Ann";
    return s;
}

TEST(SettingsForm, FillThenStoreKeepsEveryField) {
    const sett original = stored_settings();
    SettingsCompanions companions;
    companions.show_qc = 1;
    SettingsForm form;
    fill_settings_form(form, original, companions, kNames);
    EXPECT_EQ(form.reference_index, 3);
    EXPECT_EQ(form.language_index, 1);
    EXPECT_EQ(form.pressure, "760");
    EXPECT_EQ(form.unit_type_index, 1);
    EXPECT_EQ(form.spiro_mode_index, 0);
    EXPECT_TRUE(form.recalculate);
    EXPECT_TRUE(form.show_qc);
    EXPECT_EQ(form.adjust[0], "100");

    sett s = original;
    SettingsCompanions back;
    ASSERT_FALSE(store_settings_form(form, s, back, kNames));
    EXPECT_EQ(s.reference, "ERS93");
    EXPECT_EQ(s.language, 1);
    EXPECT_EQ(s.pressure, 760);
    EXPECT_EQ(s.unit_type, 101);
    EXPECT_EQ(s.spiro_mode, 100);
    EXPECT_EQ(s.fvc_adjust2, 100);
    EXPECT_EQ(back.show_qc, 1);
}

// The six texts show without blanks or control characters around them (the file's empty text is one blank),
// and the e-mail address is stored without them: a line break pasted with it stays out of the settings.
TEST(SettingsForm, TextsShowAndTheAddressIsStoredWithoutBlanksOrLineBreaksAround) {
    sett s = stored_settings();
    s.doctor_first_name = " ";
    s.doctor_last_name = "\tvan der Berg \r\n";
    s.email = "\r\nclinic@example.org\r\n";
    SettingsCompanions companions;
    SettingsForm form;
    fill_settings_form(form, s, companions, kNames);
    EXPECT_EQ(form.doctor_first_name, "");
    EXPECT_EQ(form.doctor_last_name, "van der Berg");
    EXPECT_EQ(form.email, "clinic@example.org");

    form.email = " clinic@example.org\r\n";
    SettingsCompanions back;
    ASSERT_FALSE(store_settings_form(form, s, back, kNames));
    EXPECT_EQ(s.email, "clinic@example.org");
}

TEST(SettingsForm, UnlistedLanguageAndReferenceSurviveAnOpenAndClose) {
    sett s = stored_settings();
    s.language = 3;
    s.reference = "Schoenberg";
    SettingsCompanions companions;
    SettingsForm form;
    fill_settings_form(form, s, companions, kNames);
    EXPECT_EQ(form.language_index, -1);
    EXPECT_EQ(form.reference_index, -1);
    ASSERT_FALSE(store_settings_form(form, s, companions, kNames));
    EXPECT_EQ(s.language, 3);
    EXPECT_EQ(s.reference, "Schoenberg");
}

TEST(SettingsForm, StoreIsAllOrNothing) {
    const sett original = stored_settings();
    SettingsCompanions companions;
    SettingsForm form;
    fill_settings_form(form, original, companions, kNames);
    form.doctor = "Dr changed";
    form.adjust[5] = "";
    sett s = original;
    EXPECT_EQ(store_settings_form(form, s, companions, kNames), "'' is not a valid integer value");
    EXPECT_EQ(s.doctor, original.doctor);
    form.adjust[5] = "100";
    form.humidity = "5O";
    EXPECT_EQ(store_settings_form(form, s, companions, kNames), "'5O' is not a valid integer value");
    EXPECT_EQ(s.doctor, original.doctor);

    // Edit7 "5": adjust_fvc 5, its second copy raised to 10.
    form.humidity = "50";
    form.adjust[0] = "5";
    form.recalculate = false;
    ASSERT_FALSE(store_settings_form(form, s, companions, kNames));
    EXPECT_EQ(s.adjust_fvc, 5);
    EXPECT_EQ(s.fvc_adjust2, 10);
    EXPECT_EQ(s.recalculate, 100);
    EXPECT_EQ(s.doctor, "Dr changed");

    // A restart warning's store leaves the doctor's names and e-mail as they were loaded.
    form.doctor_first_name = "Bea";
    form.recalculate = true;
    sett r = original;
    ASSERT_FALSE(store_settings_form(form, r, companions, kNames, StoreScope::for_restart));
    EXPECT_EQ(r.doctor_first_name, "Ann");
    EXPECT_EQ(r.recalculate, 101);
}

// The diagnostics window's decay-cutoff edits are stored with the other controls, all or nothing.
TEST(SettingsForm, DecayCutoffEdits) {
    sett original = stored_settings();
    original.decay_cutoff_flow = 0.025;
    original.decay_cutoff_time = 0.1 + 0.2;  // 0.30000000000000004, shown with 15 digits as "0.3"
    SettingsCompanions companions;
    SettingsForm form;
    fill_settings_form(form, original, companions, kNames);
    EXPECT_EQ(form.decay_cutoff_flow, "0.025");
    EXPECT_EQ(form.decay_cutoff_time, "0.3");

    // Texts as filled keep the stored values to the last bit; edited texts are stored.
    sett s = original;
    ASSERT_FALSE(store_settings_form(form, s, companions, kNames));
    EXPECT_EQ(s.decay_cutoff_time, 0.1 + 0.2);
    form.decay_cutoff_flow = "0.03";
    form.decay_cutoff_time = " 5E-1 ";
    ASSERT_FALSE(store_settings_form(form, s, companions, kNames));
    EXPECT_EQ(s.decay_cutoff_flow, 0.03);
    EXPECT_EQ(s.decay_cutoff_time, 0.5);

    // No diagnostics window linked: both keep their values.
    form.decay_cutoff_flow.reset();
    form.decay_cutoff_time.reset();
    s.decay_cutoff_flow = 0.04;
    ASSERT_FALSE(store_settings_form(form, s, companions, kNames));
    EXPECT_EQ(s.decay_cutoff_flow, 0.04);
    EXPECT_EQ(s.decay_cutoff_time, 0.5);

    // A text that is no number: the message quotes it and nothing is stored.
    form.doctor = "Dr changed";
    for (const char* bad : {"", "abc", "0,5", "1e999", "inf", "nan", "0x1p3"}) {
        form.decay_cutoff_time = bad;
        sett t = original;
        EXPECT_EQ(store_settings_form(form, t, companions, kNames),
                  "'" + std::string(bad) + "' is not a valid floating point value");
        EXPECT_EQ(t.doctor, original.doctor);
        EXPECT_EQ(t.decay_cutoff_time, original.decay_cutoff_time);
    }

    // The first bad text in the order of storing: pressure, the two cutoffs, room temperature.
    form.decay_cutoff_flow = "y";
    form.pressure = "x";
    EXPECT_EQ(store_settings_form(form, s, companions, kNames), "'x' is not a valid integer value");
    form.pressure = "760";
    form.room_temp = "z";
    EXPECT_EQ(store_settings_form(form, s, companions, kNames), "'y' is not a valid floating point value");
}

TEST(SettingsForm, ConversionLabels) {
    EXPECT_EQ(pressure_label(760, false), "( 1012 mbar)");  // 760 x 1.3328 = 1012.928
    EXPECT_EQ(pressure_label(760, true), "( 1012 mbar )");
    // 22 x 9 / 5 + 32.5 = 72.1; 37 gives 99.1; -5 gives 23.5.
    EXPECT_EQ(temperature_label(22), "( 72 F)");
    EXPECT_EQ(temperature_label(37), "( 99 F)");
    EXPECT_EQ(temperature_label(-5), "( 23 F)");
}

TEST(SettingsForm, TranslatedCalibrationDates) {
    UiTexts texts;
    texts.txt_march = "M\xE4rz";
    texts.txt_default = "Standard";
    const TranslatedDate march = translate_calibration_date("March 03, 2024, 10:15:00 AM", texts);
    EXPECT_EQ(march.date, "March 03, 2024, 10:15:00 AM");
    EXPECT_EQ(march.translated, "M\xE4rz 03, 2024, 10:15:00 AM");
    const TranslatedDate none = translate_calibration_date("Default", texts);
    EXPECT_EQ(none.date, "Standard");
    EXPECT_EQ(none.translated, "Standard");
    EXPECT_EQ(translate_calibration_date("", texts).translated, "Standard");
    EXPECT_EQ(translate_calibration_date("Maerz 03, 2024", texts).translated, " 03, 2024");
}

TEST(SettingsForm, FactoryGesture) {
    FactoryGesture g;
    using T = GestureTarget;
    for (const T t : {T::serial_box, T::serial_box, T::serial_box, T::firmware_label})
        EXPECT_FALSE(g.click(t));
    EXPECT_TRUE(g.click(T::date_box));  // three serial-box clicks, "Firmware:", the date box
    g.click(T::serial_bytes_box);
    EXPECT_EQ(g.control_click_count1, 0);
    EXPECT_EQ(g.control_click_count2, 0);
    for (const T t : {T::serial_box, T::serial_box, T::firmware_label, T::firmware_label, T::firmware_label})
        EXPECT_FALSE(g.click(t));
    EXPECT_TRUE(g.click(T::manufactured_label));  // count1 3, count2 3
}

}  // namespace
}  // namespace spiro::core
