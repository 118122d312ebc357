#pragma once
// What the diagnostics window does with the device and the settings, over the Workstation: the pages only
// show what these return. Device writes ask a Yes/No question first and write nothing on No.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/service_settings.h"
#include "core/settings_file.h"
#include "device/calibration_block.h"
#include "device/device_commands.h"
#include "platform/messages.h"
#include "testing/back_extrapolation.h"

namespace spiro::workstation {

struct Workstation;

// ---- Service settings (service.conf, read at start-up into ws.core->service) ----
inline constexpr std::string_view kDiagnosticsAccessCodeKey = "diagnostics_access_code";
inline constexpr std::string_view kDefaultDiagnosticsAccessCode = "pintex";
inline constexpr std::string_view kAdvertPassphraseKey = "advert_passphrase";
// The typed text (Windows-1252) against the access code: whole and case-sensitive. Without the key (or with
// an empty value, which an empty edit would match) the default code holds.
bool diagnostics_code_matches(const core::ServiceSettings& service, std::string_view typed);
// The advertising file's passphrase, as the file's bytes; empty when none is set.
std::string advert_passphrase(const core::ServiceSettings& service);

// ---- Settings of the Other page ----
// "Extrapolation Original", "Extrapolation OFF", "Extrapolation New".
std::string extrapolation_caption(testing::ExtrapolationMode mode);
// Advances the mode 0, 1, 2, 0 ... for the rest of the run; every later analysis uses it.
void cycle_extrapolation_mode(Workstation& ws);
// "Save Settings": both decay edits as numbers into the settings, then the settings file. A text that is not
// a number gives its message and changes and saves nothing. The user's save: it replaces a settings file
// start-up could not read. Returns the message to show, or nothing.
std::optional<std::string> save_decay_cutoffs(Workstation& ws, const std::string& flow_text,
                                              const std::string& time_text,
                                              const core::SettingsEnvironment& env);

// ---- Comms page ----
// The sample counter, once a second: the samples counted since the last call (the count then starts again)
// and whether the "Samples:" label shows them too (the status text was clicked more than three times).
struct SecondCount {
    std::int32_t samples = 0;
    bool samples_label = false;
};
SecondCount take_second_count(Workstation& ws);
// "Temp": the ring position set to 0, the temperature command, a 50 ms wait; the reply the ring took is
// decoded ((hi AND 7F) x 64 + lo div 4) / 32 into temperature_avg, which is returned.
double read_device_temperature(Workstation& ws, device::DeviceCommands& commands);
// "read climate": the calibration climate from the device's EEPROM; false when it did not answer.
bool read_calibration_climate(Workstation& ws, device::DeviceCommands& commands);
// "write climate": 1001, 25 °C, 66 % into the calibration climate and the device.
bool write_calibration_climate(Workstation& ws, device::DeviceCommands& commands,
                               platform::Messages& messages);

// ---- EEPROM page ----
// The radio base's test pattern: byte i = i, written in blocks of 10 at 0 .. 240 and one of 5 at 250 (so
// byte 255 keeps its value).
bool write_radio_base_test_pattern(Workstation& ws, device::DeviceCommands& commands,
                                   platform::Messages& messages);
// A set shown in its stored order e1, e2, e3, i1, i2, i3, e4, e5, fixed with 10 decimals.
std::vector<std::string> stored_order_texts(const device::DeviceCoefficients& ecoef,
                                            const device::DeviceCoefficients& icoef);
// "Write Factory" / "Write normal": the set := the built-in default set, then written to the radio base.
bool write_radio_base_factory_default(Workstation& ws, device::DeviceCommands& commands,
                                      platform::Messages& messages);
bool write_radio_base_normal_default(Workstation& ws, device::DeviceCommands& commands,
                                     platform::Messages& messages);
// "Read ... from table": the set from the radio-base image as "READ EEPROM" last filled it.
void read_radio_base_factory(Workstation& ws, device::DeviceCommands& commands);
void read_radio_base_normal(Workstation& ws, device::DeviceCommands& commands);

// ---- Older devices ----
// Both sets := default e1..e5, i1..i3, with i4, i5 of 4.54741893613945e-09 and e-11 (factory) and
// 4.54741893613945e-12 twice (normal), written to the nine-byte device's sectors.
bool write_old_calibration(Workstation& ws, device::DeviceCommands& commands, platform::Messages& messages);
// Zeroes c1..c5 of all four sets, then reads them from a device below version 4 (its sectors) or of version
// 4 (its EEPROM).
void read_old_calibration(Workstation& ws, device::DeviceCommands& commands);
// factory e1..e5, i1..i5, normal e1..e5, i1..i5 in general notation.
std::vector<std::string> old_calibration_texts(const Workstation& ws);

// ---- Tenth page ----
// The first motion channel of every stored test ("n X: value", "******" after each test), then the
// second ("n Y: value").
std::vector<std::string> motion_channel_lines(const core::ses& session);
// One LED command with a value 0 .. 9 from `random`; a pending LED request is dropped.
std::uint8_t send_random_led(Workstation& ws, device::DeviceCommands& commands, std::mt19937& random);

// ---- Ninth page ----
// "Calibrate": work mode `full_calibration`, ten strokes, the full calibration of the strokes in the session;
// the messages to show and the memo lines "integral time-per-litre" of strokes 1..10.
struct DiagnosticsCalibration {
    std::vector<std::string> messages;
    std::vector<std::string> memo_lines;
};
DiagnosticsCalibration run_diagnostics_calibration(Workstation& ws);

}  // namespace spiro::workstation
