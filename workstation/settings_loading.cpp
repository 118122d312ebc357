/*
 * Moves the companion values between their homes in the core, calibration, patients and testing
 * states and the single SettingsCompanions record the settings codec works on. Every load and save
 * runs through with_parts. It gathers a fresh copy of the companions, lends the codec that copy
 * together with the settings, core, session and default text, runs the step, and then writes the
 * copy back. current_settings_environment supplies the device and command-line values the codec
 * reads, and load_service_settings reads the separate service file directly.
 */
#include "workstation/settings_loading.h"

#include <utility>

#include "calibration/calibration_state.h"
#include "core/core_state.h"
#include "core/service_settings.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "patients/patients_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

core::SettingsCompanions companions_of(const Workstation& ws) {
    core::SettingsCompanions c;
    // companions_of and store_companions must cover the same fields. A field added to only one of
    // them would never be loaded or would be lost on the next store.
    c.import_flags = ws.patients->import_flags;
    c.edit_flags = ws.patients->edit_flags;
    c.remember_positions = ws.core->remember_positions;
    c.show_qc = ws.testing->show_qc;
    c.cal_strokes = ws.calibration->cal_strokes;
    c.exp_use_extrapolation = ws.calibration->exp_use_extrapolation;
    c.insp_use_extrapolation = ws.calibration->insp_use_extrapolation;
    c.window_left = ws.core->window_left;
    c.window_top = ws.core->window_top;
    c.colour_inverted = ws.core->colour_inverted;
    return c;
}

void store_companions(Workstation& ws, const core::SettingsCompanions& c) {
    ws.patients->import_flags = c.import_flags;
    ws.patients->edit_flags = c.edit_flags;
    ws.core->remember_positions = c.remember_positions;
    ws.testing->show_qc = c.show_qc;
    ws.calibration->cal_strokes = c.cal_strokes;
    ws.calibration->exp_use_extrapolation = c.exp_use_extrapolation;
    ws.calibration->insp_use_extrapolation = c.insp_use_extrapolation;
    ws.core->window_left = c.window_left;
    ws.core->window_top = c.window_top;
    ws.core->colour_inverted = c.colour_inverted;
}

core::SettingsEnvironment current_settings_environment(const Workstation& ws) {
    core::SettingsEnvironment env;
    // The environment is a snapshot taken at the time of the call; later device changes are not
    // seen by a load or save that uses it.
    env.hardware_version = ws.device->link.hardware_version;
    env.temperature_c = ws.device->memory.temperature_c;
    env.device_present = ws.device->link.device_present;
    env.device_name_text = ws.device->link.device_name_text;
    env.command_line_mode = ws.core->command_line.command_line_mode;
    env.import_operator = ws.patients->import_operator;
    return env;
}

namespace {

// Runs a load or save of the settings file on the Workstation's parts, with the companions gathered before
// and stored back after.
template <typename Step>
auto with_parts(Workstation& ws, Step step) {
    // The copy is gathered again on every call, so it reflects the states as they are now.
    core::SettingsCompanions companions = companions_of(ws);
    core::SettingsParts parts{ws.settings, companions, ws.core, ws.session, ws.texts->txt_default};
    // The step's result, error text included, is passed through unchanged.
    auto result = step(parts);
    // The write-back runs whatever the step returned, so any value the codec left in the copy
    // reaches the states even after a failed load.
    store_companions(ws, companions);
    return result;
}

}  // namespace

std::filesystem::path settings_file_path(const Workstation& ws) {
    return core::settings_file_path(ws.core->data_folder);
}

std::optional<std::string> load_settings(Workstation& ws, const core::SettingsEnvironment& env) {
    return with_parts(ws, [&](core::SettingsParts& parts) { return core::load_settings(parts, env); });
}

std::optional<std::string> load_settings_at_start_up(Workstation& ws, const core::SettingsEnvironment& env) {
    return with_parts(
        ws, [&](core::SettingsParts& parts) { return core::load_settings_at_start_up(parts, env); });
}

std::optional<std::string> save_settings(Workstation& ws, const core::SettingsEnvironment& env,
                                         core::SettingsSaver saver) {
    // Only the error text is kept; whether the file now holds the settings is dropped.
    return save_settings_with_result(ws, env, saver).error;
}

core::SettingsSaveResult save_settings_with_result(Workstation& ws, const core::SettingsEnvironment& env,
                                                   core::SettingsSaver saver) {
    return with_parts(
        ws, [&](core::SettingsParts& parts) { return core::save_settings_with_result(parts, env, saver); });
}

std::optional<std::string> load_service_settings(Workstation& ws) {
    core::ServiceSettingsLoad load =
        core::read_service_settings(ws.core->data_folder / core::kServiceSettingsFileName);
    // load.settings is assigned whether or not there was an error, so the previous service
    // settings are always replaced.
    ws.core->service = std::move(load.settings);
    return load.error;
}

}  // namespace spiro::workstation
