#pragma once
// Loading and saving settings.spi for the whole program: the settings file's codec (core/settings_file.h)
// works on the settings record and a copy of the companion values, which live in the core, calibration,
// patients and testing states; these gather that copy before and store it back after.
#include <filesystem>
#include <optional>
#include <string>

#include "core/settings_file.h"

namespace spiro::workstation {

struct Workstation;

// The companion values as the Workstation holds them, and back.
core::SettingsCompanions companions_of(const Workstation& ws);
void store_companions(Workstation& ws, const core::SettingsCompanions& companions);

// What a settings load or save takes from outside the settings: the attached spirometer, the command-line
// mode and the operator a command-line import named.
core::SettingsEnvironment current_settings_environment(const Workstation& ws);

// The data folder's settings.spi.
std::filesystem::path settings_file_path(const Workstation& ws);

// core::load_settings over ws.settings, its companions, ws.core and ws.session.
std::optional<std::string> load_settings(Workstation& ws, const core::SettingsEnvironment& env);
// core::load_settings_at_start_up over the same parts.
std::optional<std::string> load_settings_at_start_up(Workstation& ws, const core::SettingsEnvironment& env);
// core::save_settings of ws.settings and its companions; an empty date is saved as ws.texts->txt_default.
// The program's own saves (shut-down, device negotiation, a session) are the program's: they leave a file
// start-up could not read alone. Every save a person asks for (the settings window, the integration window,
// the calibration page, the diagnostics window's Save Settings) passes SettingsSaver::user.
std::optional<std::string> save_settings(Workstation& ws, const core::SettingsEnvironment& env,
                                         core::SettingsSaver saver = core::SettingsSaver::program);
// The same, saying also whether the file holds the settings now (core::save_settings_with_result).
core::SettingsSaveResult save_settings_with_result(Workstation& ws, const core::SettingsEnvironment& env,
                                                   core::SettingsSaver saver = core::SettingsSaver::program);

// The data folder's service.conf into ws.core->service; a file that exists and cannot be read leaves the
// service settings empty and returns the reader's message.
std::optional<std::string> load_service_settings(Workstation& ws);

}  // namespace spiro::workstation
