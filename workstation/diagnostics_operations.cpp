/*
 * Carries out the diagnostics window's actions on the Workstation: access-code and passphrase
 * lookups, the extrapolation caption and its cycle, the decay cutoffs, temperature and climate
 * reads, radio-base EEPROM writes, the older devices' calibration sets, motion-channel dumps, a
 * random LED and a full calibration. Each EEPROM or calibration write first asks a yes/no question
 * and returns false on No without touching the device. Writes first set the coefficient or climate
 * state in `ws.device`, then a CommandCalibrationMemory over the commands transfers it, so that
 * state must be filled before the write call. Reads go the other way, from the device into
 * `ws.device`.
 */
#include "workstation/diagnostics_operations.h"

#include <algorithm>
#include <numeric>

#include "calibration/calibration_state.h"
#include "calibration/full_calibration.h"
#include "calibration/regression_workbench.h"
#include "core/core_state.h"
#include "core/hardware_generation.h"
#include "core/number_text.h"
#include "core/settings_record.h"
#include "device/calibration_transfer.h"
#include "device/command_calibration_memory.h"
#include "device/device_calibration_sets.h"
#include "device/device_state.h"
#include "device/device_temperature.h"
#include "testing/testing_state.h"
#include "workstation/settings_loading.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace {

// The calibration climate's place in the sixty-five-byte device's EEPROM.
constexpr int kEepromClimateAddress = 100;
// What "write climate" stores: 1001 (mmHg), 25 °C, 66 %.
constexpr device::CalibrationClimate kWrittenClimate{1001, 25, 66};

// The radio base's test pattern goes in blocks of ten at 0 .. 240 and one block of five at 250.
constexpr int kPatternBlock = 10;
// The loop at 549 writes blocks at 0, 10, …, 240, which is 25 blocks covering bytes 0..249; the
// last block then starts at 240 + 10 = 250.
constexpr int kLastFullBlock = 240;
constexpr int kLastBlock = 250;
constexpr int kLastBlockCount = 5;  // 250 .. 254; byte 255 is not written

// The older devices' higher inspiratory coefficients.
constexpr double kOldFactoryI4 = 4.54741893613945e-09;
constexpr double kOldFactoryI5 = 4.54741893613945e-11;
constexpr double kOldNormalI45 = 4.54741893613945e-12;

// The LED value is drawn from 0..kMaxLedValue inclusive, ten possible values.
constexpr int kMaxLedValue = 9;

// True only when the user answers Yes.
bool confirmed(platform::Messages& messages, const std::string& question) {
    return messages.ask_yes_no(platform::MessageKind::Confirmation, question);
}

// Returns an empty string and sets `value` on success; otherwise `value` is empty and the message
// quotes the text as typed.
std::string number_or_nothing(const std::string& text, std::optional<double>& value) {
    value = calibration::parse_cell_number(text);
    return value ? std::string() : "'" + text + "' is not a valid floating point value";
}

}  // namespace

// An unset or empty stored code falls back to the default code; the typed text must match exactly.
bool diagnostics_code_matches(const core::ServiceSettings& service, std::string_view typed) {
    const std::optional<std::string> set = service.get(kDiagnosticsAccessCodeKey);
    const std::string_view code =
        set && !set->empty() ? std::string_view(*set) : kDefaultDiagnosticsAccessCode;
    return typed == code;
}

std::string advert_passphrase(const core::ServiceSettings& service) {
    // An unset passphrase gives an empty string.
    return service.get(kAdvertPassphraseKey).value_or(std::string());
}

std::string extrapolation_caption(testing::ExtrapolationMode mode) {
    switch (mode) {
        case testing::ExtrapolationMode::kOriginal:
            return "Extrapolation Original";
        case testing::ExtrapolationMode::kOff:
            return "Extrapolation OFF";
        case testing::ExtrapolationMode::kNew:
            return "Extrapolation New";
    }
    // Reached only by a value outside the three enumerators, which gets the same caption as kNew.
    return "Extrapolation New";
}

void cycle_extrapolation_mode(Workstation& ws) {
    const auto mode = static_cast<std::int32_t>(ws.testing->extrapolation_mode);
    // The mode advances by one and any value of 2 or more wraps to 0, e.g. 2 becomes 0.
    ws.testing->extrapolation_mode = static_cast<testing::ExtrapolationMode>(mode >= 2 ? 0 : mode + 1);
}

std::optional<std::string> save_decay_cutoffs(Workstation& ws, const std::string& flow_text,
                                              const std::string& time_text,
                                              const core::SettingsEnvironment& env) {
    std::optional<double> flow, time;
    // Both texts are parsed before either setting changes, so a bad time leaves the stored flow as
    // it was. An empty error means the value was parsed, which the dereferences below rely on.
    if (std::string error = number_or_nothing(flow_text, flow); !error.empty()) return error;
    if (std::string error = number_or_nothing(time_text, time); !error.empty()) return error;
    ws.settings->decay_cutoff_flow = *flow;
    ws.settings->decay_cutoff_time = *time;
    // The cutoffs are saved at once with the user saver, and the save's own message is returned.
    return save_settings(ws, env, core::SettingsSaver::user);
}

SecondCount take_second_count(Workstation& ws) {
    std::int32_t& counted = ws.device->acquisition.samples_counted;
    // The flag is true only after more than three clicks on the status label.
    const SecondCount count{counted, ws.device->link.status_label_clicks > 3};
    // Resetting the counter makes each call return the samples counted since the previous call.
    counted = 0;
    return count;
}

double read_device_temperature(Workstation& ws, device::DeviceCommands& commands) {
    device::DeviceMemory& memory = ws.device->memory;
    // The ring position is reset before the request, so the reply's slot is known after it
    // arrives.
    memory.temp_ring_pos = 0;
    commands.read_temperature();
    // The wait and event processing let the reply be received before the ring is read.
    commands.time().sleep(device::kMemoryWait);
    commands.time().process_events();
    // The ring advances before it stores, so the reply sits at the position it ended on (slot 1 after the
    // reset), not in slot 0, which holds an older reply.
    const auto at = static_cast<std::size_t>(memory.temp_ring_pos);
    memory.temperature_avg =
        device::temperature_reply_celsius(memory.temp_ring_hi[at], memory.temp_ring_lo[at]);
    return memory.temperature_avg;
}

bool read_calibration_climate(Workstation& ws, device::DeviceCommands& commands) {
    device::CommandCalibrationMemory memory(commands);
    // The climate block is read from its EEPROM address, then decoded into `ws.device`; the
    // decoder's result is returned.
    memory.read_eeprom(kEepromClimateAddress, static_cast<int>(device::kClimateBlockSize));
    return device::ee_read_calibration_climate(memory, ws.device);
}

bool write_calibration_climate(Workstation& ws, device::DeviceCommands& commands,
                               platform::Messages& messages) {
    // The question quotes kWrittenClimate's numbers, so the two must be changed together.
    if (!confirmed(messages, "Write the calibration climate 1001, 25 C, 66 % into the device?")) return false;
    // The writer takes the climate from `ws.device`, so it is set there before the memory is
    // built.
    device::set_calibration_climate(ws.device, kWrittenClimate);
    device::CommandCalibrationMemory memory(commands);
    device::ee_write_calibration_climate(memory, ws.device);
    return true;
}

bool write_radio_base_test_pattern(Workstation& ws, device::DeviceCommands& commands,
                                   platform::Messages& messages) {
    if (!confirmed(messages, "Overwrite the radio base's EEPROM with the test pattern?")) return false;
    device::RadioBaseImage& image = ws.device->memory.rf_write_image;
    // Byte k of the image holds k; the blocks below send it from that image.
    std::iota(image.begin(), image.end(), std::uint8_t{0});
    for (int position = 0; position <= kLastFullBlock; position += kPatternBlock) {
        commands.rf_write_eeprom(position, kPatternBlock);
    }
    commands.rf_write_eeprom(kLastBlock, kLastBlockCount);
    return true;
}

std::vector<std::string> stored_order_texts(const device::DeviceCoefficients& e,
                                            const device::DeviceCoefficients& i) {
    std::vector<std::string> texts;
    // Eight texts in the device's stored order: e1..e3, i1..i3, then e4 and e5, each fixed-format
    // at width 18 with 10 decimals. i4 and i5 are not included.
    for (const double value : {e[0], e[1], e[2], i[0], i[1], i[2], e[3], e[4]}) {
        texts.push_back(core::format_fixed(value, 18, 10));
    }
    return texts;
}

bool write_radio_base_factory_default(Workstation& ws, device::DeviceCommands& commands,
                                      platform::Messages& messages) {
    if (!confirmed(messages, "Write the default calibration as the factory set into the radio base?"))
        return false;
    // Only the factory sets are filled here, and the write below sends only the factory
    // calibration.
    device::put_stored_coefficients(ws.device->factory_ecoef, ws.device->factory_icoef,
                                    calibration::default_calibration);
    device::CommandCalibrationMemory memory(commands);
    device::rf_write_factory_calibration(memory, ws.device);
    return true;
}

bool write_radio_base_normal_default(Workstation& ws, device::DeviceCommands& commands,
                                     platform::Messages& messages) {
    if (!confirmed(messages, "Write the default calibration as the normal set into the radio base?"))
        return false;
    device::put_stored_coefficients(ws.device->normal_ecoef, ws.device->normal_icoef,
                                    calibration::default_calibration);
    device::CommandCalibrationMemory memory(commands);
    device::rf_write_normal_calibration(memory, ws.device);
    return true;
}

void read_radio_base_factory(Workstation& ws, device::DeviceCommands& commands) {
    device::CommandCalibrationMemory memory(commands);
    device::rf_read_factory_calibration(memory, ws.device);
}

void read_radio_base_normal(Workstation& ws, device::DeviceCommands& commands) {
    device::CommandCalibrationMemory memory(commands);
    device::rf_read_normal_calibration(memory, ws.device);
}

bool write_old_calibration(Workstation& ws, device::DeviceCommands& commands, platform::Messages& messages) {
    if (!confirmed(messages, "Write the default calibration into the older device?")) return false;
    // Both sets start from the default calibration and differ only in ins[3] and ins[4]. The
    // factory set gets two distinct values; the normal set gets one value in both.
    calibration::CoefficientSet factory = calibration::default_calibration;
    factory.ins[3] = kOldFactoryI4;
    factory.ins[4] = kOldFactoryI5;
    calibration::CoefficientSet normal = calibration::default_calibration;
    normal.ins[3] = kOldNormalI45;
    normal.ins[4] = kOldNormalI45;
    device::put_stored_coefficients(ws.device->factory_ecoef, ws.device->factory_icoef, factory);
    device::put_stored_coefficients(ws.device->normal_ecoef, ws.device->normal_icoef, normal);
    device::CommandCalibrationMemory memory(commands);
    // The factory set is written before the normal set, both from the sets filled just above.
    device::write_factory_calibration(memory, ws.device);
    device::write_normal_calibration(memory, ws.device);
    return true;
}

void read_old_calibration(Workstation& ws, device::DeviceCommands& commands) {
    // Both sets are zeroed first, so a hardware version matching neither branch shows zeros rather
    // than earlier values.
    device::set_both_device_sets(ws.device, calibration::CoefficientSet{});
    const std::uint8_t version = ws.device->link.hardware_version;
    device::CommandCalibrationMemory memory(commands);
    if (core::is_nine_byte_generation(version)) {
        device::read_factory_calibration(memory, ws.device);
        device::read_normal_calibration(memory, ws.device);
    } else if (version == core::kSixtyFiveByteGeneration) {
        device::ee_read_factory_calibration(memory, ws.device);
        device::ee_read_normal_calibration(memory, ws.device);
    }
}

std::vector<std::string> old_calibration_texts(const Workstation& ws) {
    std::vector<std::string> texts;
    // Four groups of kStoredCoefficients texts, in this order: factory e, factory i, normal e,
    // normal i.
    for (const device::DeviceCoefficients* set : {&ws.device->factory_ecoef, &ws.device->factory_icoef,
                                                  &ws.device->normal_ecoef, &ws.device->normal_icoef}) {
        for (int k = 0; k < calibration::kStoredCoefficients; ++k)
            texts.push_back(core::format_general((*set)[k]));
    }
    return texts;
}

std::vector<std::string> motion_channel_lines(const core::ses& session) {
    std::vector<std::string> lines;
    // A negative test count gives no lines; a count above kMaxTests is held to it.
    const int tests = std::clamp(session.test_count, 0, core::kMaxTests);
    const auto channel = [&](auto member, const char* label) {
        for (int n = 1; n <= tests; ++n) {
            const core::test_record& test = session.test(n);
            const std::vector<std::int32_t>& values = test.*member;
            // The channel count is held to the vector's size, so the loop's index stays inside it.
            const int count = std::clamp(test.n_channel, 0, static_cast<int>(values.size()));
            for (int k = 0; k < count; ++k) {
                lines.push_back(std::to_string(n) + label +
                                std::to_string(values[static_cast<std::size_t>(k)]));
            }
            // Each test ends with a separator line, even one without samples.
            lines.emplace_back("******");
        }
    };
    // Every test's X lines come before any Y lines.
    channel(&core::test_record::accel1, " X: ");
    channel(&core::test_record::accel2, " Y: ");
    return lines;
}

std::uint8_t send_random_led(Workstation& ws, device::DeviceCommands& commands, std::mt19937& random) {
    std::uniform_int_distribution<int> pick(0, kMaxLedValue);
    const auto led = static_cast<std::uint8_t>(pick(random));
    // The pending LED request is cleared before the new value is sent.
    ws.device->readings.led_send_request = 0;
    commands.send_led(led);
    return led;
}

DiagnosticsCalibration run_diagnostics_calibration(Workstation& ws) {
    DiagnosticsCalibration result;
    // The mode, stroke count and running volume are set before the run. The work mode stays
    // `full_calibration` afterwards.
    ws.core->store.work_mode = core::WorkMode::full_calibration;
    ws.calibration->cal_strokes = calibration::kCalibrationStrokes;
    ws.device->acquisition.volume = 0;
    const calibration::CalibrationOutcome outcome =
        calibration::run_full_calibration(ws.session, ws.calibration, ws.core->data_folder);
    result.messages = outcome.messages;
    // One memo line per stroke: its integral and its time per litre, separated by a space.
    for (int s = 0; s < calibration::kCalibrationStrokes; ++s) {
        result.memo_lines.push_back(
            core::format_general(ws.calibration->cal_diag_integral[static_cast<std::size_t>(s)]) + " " +
            core::format_general(ws.calibration->cal_diag_time_per_litre[static_cast<std::size_t>(s)]));
    }
    return result;
}

}  // namespace spiro::workstation
