// The settings window's writes of the settings record, without a window: the ambient timer's copy of a
// climate reading, the controls that act at once, the translated calibration dates, and Save/OK's store of
// the form, its companions and the settings file.
#include "workstation/settings_window_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "workstation/settings_loading.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

// The same four names go to both the form fill in the fixture and each store_settings_form call
// below.
constexpr std::string_view kNames[] = {"ECCS", "NHANES III", "Knudson", "ERS93"};

// One ambient tick: the three flags say which climate sources are attached or valid, follow is the
// window's choice to copy the reading, and expected is what follow_climate_reading returns.
struct AmbientCase {
    const char* name;
    bool climate_device, weather_station, status_report, follow;
    std::int32_t read_pressure;
    AmbientReading expected;
    std::int32_t room_temp, humidity, pressure;  // the settings after the tick
};

// The settings hold 25 °C, 45 % and 740 mmHg; the reading is 21 °C, 38 % and the pressure of the row. A
// reading is usable from 300 to 1500 mmHg, so 299 and 1501 leave the settings' 740.
const AmbientCase kAmbientCases[] = {
    {"nothing attached", false, false, false, true, 755, AmbientReading::none, 25, 45, 740},
    {"not followed", true, false, false, false, 755, AmbientReading::shown, 25, 45, 740},
    {"climate device", true, false, false, true, 755, AmbientReading::followed, 21, 38, 755},
    {"weather station", false, true, false, true, 755, AmbientReading::followed, 21, 38, 755},
    {"status report", false, false, true, true, 755, AmbientReading::followed, 21, 38, 755},
    {"lowest pressure", true, false, false, true, 300, AmbientReading::followed, 21, 38, 300},
    {"highest pressure", true, false, false, true, 1500, AmbientReading::followed, 21, 38, 1500},
    {"pressure too low", true, false, false, true, 299, AmbientReading::followed, 21, 38, 740},
    {"pressure too high", true, false, false, true, 1501, AmbientReading::followed, 21, 38, 740},
};

// Each row starts from a new Workstation, so no row's copied reading reaches the next row's
// starting 25 °C, 45 % and 740 mmHg. For example, in "pressure too low" the reading is still
// followed, so 21 and 38 are copied, but its 299 mmHg leaves the pressure at 740.
TEST(SettingsWindowActions, AmbientTickCopiesTheClimateReadingOnlyWhenFollowed) {
    for (const AmbientCase& c : kAmbientCases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<Workstation>();
        Workstation& ws = *owned;
        ws.settings->room_temp = 25;
        ws.settings->humidity = 45;
        ws.settings->pressure = 740;
        ws.settings->flow_temp = 34;
        ws.device->link.climate_device_present = c.climate_device ? 1 : 0;
        ws.device->link.weather_station_present = c.weather_station ? 1 : 0;
        // A valid status report is enough alone, as the "status report" row shows with neither the
        // climate device nor the weather station present.
        ws.device->climate.climate_valid = c.status_report ? 1 : 0;
        ws.device->climate.weather_temp_c = 21;
        ws.device->climate.weather_humidity = 38;
        ws.device->climate.weather_pressure_mmhg = c.read_pressure;
        // The return tells a reading that is only shown apart from one that is copied. "not
        // followed" gets shown with a climate device attached, and the settings stay as they were.
        EXPECT_EQ(follow_climate_reading(ws, c.follow), c.expected);
        EXPECT_EQ(ws.settings->room_temp, c.room_temp);
        EXPECT_EQ(ws.settings->humidity, c.humidity);
        EXPECT_EQ(ws.settings->pressure, c.pressure);
        // The 34 is set before the tick and checked after it in every row.
        EXPECT_EQ(ws.settings->flow_temp, 34);  // the flow temperature is never read from the room
    }
}

// Several rows can name the same setting, such as the two language rows; each row is still applied
// to its own fresh record.
struct ImmediateCase {
    const char* name;
    ImmediateSetting setting;
    std::int32_t value;     // the control's value: a list or radio index, or the number typed
    std::int32_t expected;  // the settings' field afterwards
};

// The record starts with every field at 7 (language 7 too). The unit and mode fields hold 100 + the radio
// index (100 metric, 101 imperial; 100 FEV6 test, 101 normal); the others hold the index or the number.
const ImmediateCase kImmediateCases[] = {
    {"language 2", ImmediateSetting::language, 2, 2},
    {"language list without a choice", ImmediateSetting::language, -1, 7},
    {"metric", ImmediateSetting::unit_type, 0, 100},
    {"imperial", ImmediateSetting::unit_type, 1, 101},
    {"FEV6 test", ImmediateSetting::spirometer_mode, 0, 100},
    {"normal mode", ImmediateSetting::spirometer_mode, 1, 101},
    {"interpretation off", ImmediateSetting::interpretation, 1, 1},
    {"interpretation under 18 on", ImmediateSetting::interpretation_under18, 0, 0},
    {"charge rate low", ImmediateSetting::charge_rate, 2, 2},
    {"pressure", ImmediateSetting::pressure, 742, 742},
    {"room temperature below zero", ImmediateSetting::room_temp, -3, -3},
    {"flow temperature", ImmediateSetting::flow_temp, 33, 33},
    {"humidity", ImmediateSetting::humidity, 45, 45},
};

// Reads the field that belongs to a setting, so the test can check every field and not only the
// changed one. The -1 after the switch is reached only for a value outside the enumerators, and it
// would fail both checks in the test.
std::int32_t field_of(const core::sett& s, ImmediateSetting setting) {
    switch (setting) {
        case ImmediateSetting::language:
            return s.language;
        case ImmediateSetting::unit_type:
            return s.unit_type;
        case ImmediateSetting::spirometer_mode:
            return s.spiro_mode;
        case ImmediateSetting::interpretation:
            return s.interpretation;
        case ImmediateSetting::interpretation_under18:
            return s.interpretation_under18;
        case ImmediateSetting::charge_rate:
            return s.charge_rate;
        case ImmediateSetting::pressure:
            return s.pressure;
        case ImmediateSetting::room_temp:
            return s.room_temp;
        case ImmediateSetting::flow_temp:
            return s.flow_temp;
        case ImmediateSetting::humidity:
            return s.humidity;
    }
    return -1;
}

// Every other setting's field must still hold 7. For "imperial", index 1 writes 101 into unit_type
// and the nine other fields stay at 7.
TEST(SettingsWindowActions, AControlThatActsAtOnceChangesItsOwnFieldAlone) {
    for (const ImmediateCase& c : kImmediateCases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<Workstation>();
        core::sett& s = owned->settings;
        // Seven is not the expected value of any row except "language list without a choice".
        // There the -1 index leaves the field as it was, so 7 shows that nothing was written.
        s.language = s.charge_rate = 7;
        s.unit_type = s.spiro_mode = s.interpretation = s.interpretation_under18 = 7;
        s.pressure = s.room_temp = s.flow_temp = s.humidity = 7;
        apply_immediate_setting(*owned, c.setting, c.value);
        for (const ImmediateCase& other : kImmediateCases) {
            if (other.setting == c.setting) {
                // Rows that share this row's setting are checked against this row's expected
                // value, since they read the same field.
                EXPECT_EQ(field_of(s, other.setting), c.expected);
            } else {
                EXPECT_EQ(field_of(s, other.setting), 7) << other.name;
            }
        }
    }
}

// Only the display texts change. The month name is replaced by its translation in txt_march, and
// an empty checked date is shown as txt_default.
TEST(SettingsWindowActions, TheCalibrationDatesAreKeptWithTheirMonthTranslated) {
    auto owned = std::make_unique<Workstation>();
    Workstation& ws = *owned;
    ws.texts->txt_march = "M\xE4rz";
    ws.texts->txt_default = "Standard";
    ws.settings->calibrated_date = "March 03, 2024, 10:15:00 AM";
    ws.settings->checked_date = "";  // never checked: the default text
    translate_calibration_dates(ws);
    EXPECT_EQ(ws.settings->calibrated_date_text, "M\xE4rz 03, 2024, 10:15:00 AM");
    EXPECT_EQ(ws.settings->checked_date_text, "Standard");
    EXPECT_EQ(ws.settings->calibrated_date, "March 03, 2024, 10:15:00 AM");  // the stored date stays
}

// Uses a temporary folder as the data folder, so the settings file is written there. The form is
// filled from a record with "Ann" and 760, so a later check can tell whether a store took effect.
class SettingsStore : public ::testing::Test {
  protected:
    test::TempFolder folder;
    Workstation ws;
    core::SettingsForm form;

    void SetUp() override {
        ws.core->data_folder = folder.path();
        ws.settings->doctor_first_name = "Ann";
        ws.settings->pressure = 760;
        // companions_of(ws) gives the form access to settings kept outside the settings record,
        // such as the testing state's show_qc checked below.
        core::fill_settings_form(form, ws.settings, companions_of(ws), kNames);
    }
};

// The pressure text "745" is stored as the number 745, and show_qc lands in the testing state
// rather than the settings record.
TEST_F(SettingsStore, TheFormGoesIntoTheSettingsTheirCompanionsAndTheFile) {
    form.doctor_first_name = "Beth";
    form.pressure = "745";
    form.show_qc = true;
    const core::SettingsSaveResult saved =
        store_settings_form(ws, form, kNames, current_settings_environment(ws));
    ASSERT_EQ(saved.error, std::nullopt);
    EXPECT_TRUE(saved.in_place);
    EXPECT_EQ(ws.settings->doctor_first_name, "Beth");
    EXPECT_EQ(ws.settings->pressure, 745);
    EXPECT_EQ(ws.testing->show_qc, 1);

    // This second Workstation points at the same folder, so it can only see "Beth", 745 and
    // show_qc if the file was written.
    Workstation again;  // what the next start reads
    again.core->data_folder = folder.path();
    ASSERT_TRUE(std::filesystem::exists(settings_file_path(again)));
    ASSERT_EQ(load_settings(again, current_settings_environment(again)), std::nullopt);
    EXPECT_EQ(again.settings->doctor_first_name, "Beth");
    EXPECT_EQ(again.settings->pressure, 745);
    EXPECT_EQ(again.testing->show_qc, 1);
}

// A store is all or nothing. One entry that is not a number keeps the valid edits (the doctor's
// name and show_qc) out of the state as well, and no settings file is created.
TEST_F(SettingsStore, AnEntryThatIsNoNumberStoresNothingAndWritesNoFile) {
    form.doctor_first_name = "Beth";
    form.show_qc = true;
    form.pressure = "7x0";
    const core::SettingsSaveResult saved =
        store_settings_form(ws, form, kNames, current_settings_environment(ws));
    // The error quotes the text exactly as it was entered.
    EXPECT_EQ(saved.error, "'7x0' is not a valid integer value");
    EXPECT_FALSE(saved.in_place);
    EXPECT_EQ(ws.settings->doctor_first_name, "Ann");
    EXPECT_EQ(ws.settings->pressure, 760);
    EXPECT_EQ(ws.testing->show_qc, 0);
    EXPECT_FALSE(std::filesystem::exists(settings_file_path(ws)));
}

}  // namespace
}  // namespace spiro::workstation
