#pragma once
// What the settings window does to the settings record beyond showing it: the ambient timer's copy of a
// climate reading, the controls that act at once, the translated calibration dates, and Save/OK's store of
// the form with its companions and the file written.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/settings_file.h"
#include "core/settings_form.h"

namespace spiro::workstation {

struct Workstation;

// What one tick of the ambient timer found.
enum class AmbientReading {
    none,      // no climate device, weather station or status report: the settings stay as they are
    shown,     // a reading is there but not followed: the settings stay, the window shows them
    followed,  // the reading was copied into the settings
};

// A climate device, a weather station or a valid status report gives a reading; when `follow` (the window's
// read-weather box) the room temperature, humidity and, when usable, pressure go into the settings.
AmbientReading follow_climate_reading(Workstation& ws, bool follow);

// The window's controls that act at once, before Save: the value goes into the settings record (not into
// the file).
enum class ImmediateSetting {
    language,                // the language list's index; -1 (nothing chosen) changes nothing
    unit_type,               // the units' radio index: 0 metric, 1 imperial
    spirometer_mode,         // the mode's radio index: 0 FEV6 test instead of FVC, 1 normal
    interpretation,          // radio index: 0 on, 1 off
    interpretation_under18,  // radio index: 0 on, 1 off
    charge_rate,             // radio index: 0 high, 1 medium, 2 low
    pressure,                // mmHg, as typed
    room_temp,               // °C, as typed
    flow_temp,               // °C, as typed
    humidity,                // %, as typed
};
void apply_immediate_setting(Workstation& ws, ImmediateSetting setting, std::int32_t value);

// The calibration and check dates with their month names in the present language, kept beside the dates for
// the report (not saved).
void translate_calibration_dates(Workstation& ws);

// The form into the settings and their companions (nothing stored when an entry is not valid), then the
// settings file written as the user's save: it replaces a file start-up could not read. The text to show,
// if any, and whether the file holds the settings now (also when it was written but its folder could not
// be flushed: the text says so, and nothing need be saved again). A tests folder changed by the form takes
// effect at once, and the patient window's next showing starts with no patient (patient_window_starts_new).
core::SettingsSaveResult store_settings_form(Workstation& ws, const core::SettingsForm& form,
                                             std::span<const std::string_view> reference_names,
                                             const core::SettingsEnvironment& env,
                                             core::StoreScope scope = core::StoreScope::everything);

}  // namespace spiro::workstation
