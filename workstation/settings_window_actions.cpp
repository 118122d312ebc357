/*
 * Applies the settings window's actions to ws.settings: copying a climate reading in, writing
 * single controls as they change, translating the calibration dates, and storing the whole form.
 * store_settings_form is the only one of these that writes the settings file. It stores the form
 * through the codec with a copy of the companions, puts the companions back, resets the patient
 * window when the tests folder changed, and then saves as the user.
 */
#include "workstation/settings_window_actions.h"

#include <filesystem>

#include "core/settings_codes.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "device/read_pressure.h"
#include "workstation/patient_recall.h"
#include "workstation/patient_window_actions.h"
#include "workstation/settings_loading.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

AmbientReading follow_climate_reading(Workstation& ws, bool follow) {
    const device::DeviceLinkState& link = ws.device->link;
    const device::ClimateReadings& climate = ws.device->climate;
    // Any one of the three sources is enough. Only when all three are absent does the tick return
    // none, leaving the settings untouched.
    if (link.climate_device_present != 1 && link.weather_station_present != 1 && climate.climate_valid != 1)
        return AmbientReading::none;
    // Without follow the reading is only reported, and nothing is copied.
    if (!follow) return AmbientReading::shown;
    core::sett& s = ws.settings;
    // Temperature and humidity are copied without a range check; only the pressure is tested
    // before it is used.
    s.room_temp = climate.weather_temp_c;
    s.humidity = climate.weather_humidity;
    // A pressure outside what the patient window can hold is no reading: the settings' stands.
    if (device::read_pressure_usable(climate.weather_pressure_mmhg))
        s.pressure = climate.weather_pressure_mmhg;
    return AmbientReading::followed;
}

void apply_immediate_setting(Workstation& ws, ImmediateSetting setting, std::int32_t value) {
    core::sett& s = ws.settings;
    switch (setting) {
        case ImmediateSetting::language:
            // A negative index is ignored. Any other value is narrowed to 8 bits.
            if (value >= 0) s.language = static_cast<std::uint8_t>(value);
            break;
        case ImmediateSetting::unit_type:
            // The radio index is added to the first code, so index 1 stores kUnitTypeMetric + 1.
            s.unit_type = value + core::kUnitTypeMetric;  // the group lists the codes in order
            break;
        case ImmediateSetting::spirometer_mode:
            s.spiro_mode = value + core::kSpiroModePcp;  // the group lists the codes in order
            break;
        case ImmediateSetting::interpretation:
            s.interpretation = value;
            break;
        case ImmediateSetting::interpretation_under18:
            s.interpretation_under18 = value;
            break;
        case ImmediateSetting::charge_rate:
            // The value is narrowed to 8 bits with no range check.
            s.charge_rate = static_cast<std::uint8_t>(value);
            break;
        case ImmediateSetting::pressure:
            s.pressure = value;
            break;
        case ImmediateSetting::room_temp:
            s.room_temp = value;
            break;
        case ImmediateSetting::flow_temp:
            s.flow_temp = value;
            break;
        case ImmediateSetting::humidity:
            s.humidity = value;
            break;
    }
}

void translate_calibration_dates(Workstation& ws) {
    core::sett& s = ws.settings;
    // Both texts are rebuilt from the stored dates on every call, so they follow a language
    // change.
    s.calibrated_date_text = core::translate_calibration_date(s.calibrated_date, ws.texts).translated;
    s.checked_date_text = core::translate_calibration_date(s.checked_date, ws.texts).translated;
}

core::SettingsSaveResult store_settings_form(Workstation& ws, const core::SettingsForm& form,
                                             std::span<const std::string_view> reference_names,
                                             const core::SettingsEnvironment& env, core::StoreScope scope) {
    core::SettingsCompanions companions = companions_of(ws);
    // The tests folder is recorded before the store so it can be compared afterwards.
    const std::filesystem::path tests_before = database_folder(ws).tests_folder;
    // On a rejected entry the error returns at once. The companions copy is dropped, no folder
    // check is made and no file is written.
    if (auto error = core::store_settings_form(form, ws.settings, companions, reference_names, scope))
        return {std::move(error), false};
    store_companions(ws, companions);
    // The program lists and saves in the new tests folder at once: the patient the window showed, and its
    // consultation list, belong to the folder before.
    if (database_folder(ws).tests_folder != tests_before) patient_window_starts_new(ws);
    // The file is written as a user save even when nothing in the form changed.
    return save_settings_with_result(ws, env, core::SettingsSaver::user);
}

}  // namespace spiro::workstation
