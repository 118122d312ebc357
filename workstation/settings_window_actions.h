#pragma once
// What the settings window does to the settings record beyond showing it: the ambient timer's copy of a
// climate reading, and Save/OK's store of the form with its companions and the file written.
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// The form into the settings and their companions (nothing stored when an entry is not valid), then the
// settings file written. The error text to show, if any.
std::optional<std::string> store_settings_form(Workstation& ws, const core::SettingsForm& form,
                                               std::span<const std::string_view> reference_names,
                                               const core::SettingsEnvironment& env,
                                               core::StoreScope scope = core::StoreScope::everything);

}  // namespace spiro::workstation
