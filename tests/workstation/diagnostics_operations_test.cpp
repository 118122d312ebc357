// The diagnostics window's operations against the simulated spirometers: device writes only after Yes and
// then exactly what is asked, the temperature read-out, the LED command; and the settings it changes: the
// extrapolation mode every later analysis reads, the decay cutoffs refused when not numbers.
#include "workstation/diagnostics_operations.h"

#include <gtest/gtest.h>

#include <memory>

#include "calibration/coefficient_set.h"
#include "core/core_state.h"
#include "core/settings_file.h"
#include "core/settings_record.h"
#include "device/acquisition_tick.h"
#include "device/device_calibration_sets.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/simulator/memory_image.h"
#include "device/simulator/nine_byte_spirometer.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "platform/scripted_messages.h"
#include "support/spirometer_path.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "workstation/consultation_recall.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace sim = device::simulator;

// A simulated spirometer bound through the device link, its replies decoded by the acquisition tick, and
// the command routines writing to it.
struct Device : test::SpirometerPath {
    // The model is attached to the bus first and the link is bound after it, so the command
    // routines the tests call reach this simulated device. The ws, commands, bus and device_link
    // members come from the SpirometerPath base.
    explicit Device(std::shared_ptr<sim::SimulatedSpirometer> spirometer) : model(std::move(spirometer)) {
        bus.attach(model);
        device_link.bind_spirometer();
    }
    // Counts every request the simulated device has taken so far; tests compare it with 0 to show
    // that a refused write sent nothing.
    std::size_t received() const { return model->received().size(); }

    std::shared_ptr<sim::SimulatedSpirometer> model;
    // Scripted dialog answers: each test queues the next Yes or No with answer_next and afterwards
    // reads back every message that was shown.
    platform::ScriptedMessages messages;
};

// A sixty-five-byte model flagged as radio-base addressed, so the radio-base EEPROM writes and
// reads have a target.
struct RadioModel : Device {
    RadioModel() : Device(std::make_shared<sim::SixtyFiveByteSpirometer>(sim::cumbra_spiro_mobile())) {
        spirometer().set_radio_base_addressed(true);
    }
    // The static_cast holds because this fixture's constructor only ever passes a
    // SixtyFiveByteSpirometer.
    sim::SixtyFiveByteSpirometer& spirometer() { return static_cast<sim::SixtyFiveByteSpirometer&>(*model); }
};

using Write = bool (*)(Workstation&, device::DeviceCommands&, platform::Messages&);

// Each of the four write routines gets a fresh device. A No must return false after exactly one
// question, send no request, and leave both the radio-base EEPROM and the device's own EEPROM
// equal to the copies taken before.
TEST(DiagnosticsOperations, DeviceWritesAskFirstAndWriteNothingOnNo) {
    const std::pair<const char*, Write> writes[] = {
        {"test pattern", &write_radio_base_test_pattern},
        {"factory", &write_radio_base_factory_default},
        {"normal", &write_radio_base_normal_default},
        {"climate", &write_calibration_climate},
    };
    for (const auto& [name, write] : writes) {
        RadioModel f;
        // Copies rather than references, so the comparisons after the refused write see the state
        // from before it.
        const sim::Eeprom base = f.spirometer().radio_base_eeprom();
        const sim::Eeprom own = f.spirometer().eeprom();
        f.messages.answer_next(platform::Answer::No);
        EXPECT_FALSE(write(*f.ws, f.commands, f.messages)) << name;
        ASSERT_EQ(f.messages.shown().size(), 1u) << name;
        EXPECT_EQ(f.received(), 0u) << name;
        EXPECT_EQ(f.spirometer().radio_base_eeprom(), base) << name;
        EXPECT_EQ(f.spirometer().eeprom(), own) << name;
    }
}

TEST(DiagnosticsOperations, TestPatternFillsTheRadioBaseInBlocksOfTen) {
    RadioModel f;
    f.messages.answer_next(platform::Answer::Yes);
    ASSERT_TRUE(write_radio_base_test_pattern(*f.ws, f.commands, f.messages));
    // 25 blocks of 10 at 0 .. 240 and one of 5 at 250: 26 requests; byte i holds i.
    EXPECT_EQ(f.received(), 26u);
    const std::uint8_t untouched = f.spirometer().radio_base_eeprom()[255];
    // Bytes 4 and 5 of the last request carry 250 and 5: the final short block after 25 full ones.
    const Bytes& last = f.model->received().back().bytes;
    EXPECT_EQ(last[4], 250);
    EXPECT_EQ(last[5], 5);
    // 25 × 10 + 5 = 255 bytes, addresses 0 to 254, each holding its own address.
    for (int i = 0; i < 255; ++i) ASSERT_EQ(f.spirometer().radio_base_eeprom()[i], i) << i;
    EXPECT_EQ(f.spirometer().radio_base_eeprom()[255], untouched);
}

TEST(DiagnosticsOperations, DefaultSetsWrittenToTheRadioBaseReadBack) {
    RadioModel f;
    // The two sets share radio-base bytes 64..79, so each is read back right after it was written.
    f.messages.answer_next(platform::Answer::Yes);
    ASSERT_TRUE(write_radio_base_factory_default(*f.ws, f.commands, f.messages));
    // Both sets are cleared on the workstation side first, so the equality below can only pass
    // through what was read back from the device.
    device::set_both_device_sets(f.ws->device, calibration::CoefficientSet{});
    // The whole radio-base EEPROM is fetched before the factory set is decoded from it.
    f.commands.rf_read_entire_eeprom();
    read_radio_base_factory(*f.ws, f.commands);
    EXPECT_EQ(device::factory_set(f.ws->device), calibration::default_calibration);
    f.messages.answer_next(platform::Answer::Yes);
    ASSERT_TRUE(write_radio_base_normal_default(*f.ws, f.commands, f.messages));
    f.commands.rf_read_entire_eeprom();
    read_radio_base_normal(*f.ws, f.commands);
    EXPECT_EQ(device::normal_set(f.ws->device), calibration::default_calibration);
    // Shown in the stored order e1, e2, e3, i1, i2, i3, e4, e5 with ten decimals.
    const std::vector<std::string> texts =
        stored_order_texts(f.ws->device->factory_ecoef, f.ws->device->factory_icoef);
    // Index 0 is e1, index 3 is i1 and index 6 is e4, so a small negative e4 shows as its sign and
    // ten decimals.
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "0.0869386969");
    EXPECT_EQ(texts[3], "0.0754008684");
    EXPECT_EQ(texts[6], "-0.0000000166");
}

TEST(DiagnosticsOperations, ClimateWrittenAndReadBack) {
    // A plain sixty-five-byte model without the radio-base flag: the climate goes to the device's
    // own EEPROM, which is read directly below.
    Device f(std::make_shared<sim::SixtyFiveByteSpirometer>());
    auto& spirometer = static_cast<sim::SixtyFiveByteSpirometer&>(*f.model);
    f.messages.answer_next(platform::Answer::Yes);
    ASSERT_TRUE(write_calibration_climate(*f.ws, f.commands, f.messages));
    // 1001 = 0x03E9 little-endian at 100, then 25 and 66.
    const sim::Eeprom& eeprom = spirometer.eeprom();
    EXPECT_EQ(eeprom[100], 0xE9);
    EXPECT_EQ(eeprom[101], 0x03);
    EXPECT_EQ(eeprom[104], 25);
    EXPECT_EQ(eeprom[105], 66);
    // Pressure is zeroed first, so the 1001 seen afterwards can only come from the read and not
    // from the earlier write.
    f.ws->device->cal_pressure = 0;
    ASSERT_TRUE(read_calibration_climate(*f.ws, f.commands));
    EXPECT_EQ(f.ws->device->cal_pressure, 1001);
    EXPECT_EQ(f.ws->device->cal_temp, 25);
    EXPECT_EQ(f.ws->device->cal_humidity, 66);
}

TEST(DiagnosticsOperations, OlderDeviceSetsWrittenAndReadBack) {
    // A nine-byte model uses the older calibration routines. After both sets are cleared, all
    // twenty texts must come from the device read.
    Device f(std::make_shared<sim::NineByteSpirometer>());
    f.messages.answer_next(platform::Answer::Yes);
    ASSERT_TRUE(write_old_calibration(*f.ws, f.commands, f.messages));
    device::set_both_device_sets(f.ws->device, calibration::CoefficientSet{});
    read_old_calibration(*f.ws, f.commands);
    // Indexes 0 to 9 hold the factory set and 10 to 19 the normal set. Factory i4 and i5 differ by
    // a factor of 100, while normal i4 and i5 are equal, so the two sets are checked as distinct.
    const std::vector<std::string> texts = old_calibration_texts(*f.ws);
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts[0], "0.0869386968993765");     // factory e1
    EXPECT_EQ(texts[8], "4.54741893613945E-9");    // factory i4
    EXPECT_EQ(texts[9], "4.54741893613945E-11");   // factory i5
    EXPECT_EQ(texts[18], "4.54741893613945E-12");  // normal i4
    EXPECT_EQ(texts[19], "4.54741893613945E-12");  // normal i5
}

TEST(DiagnosticsOperations, TemperatureOfTheReplyJustReceived) {
    RadioModel f;
    // 23.5 °C: 23.5 x 32 = 752 = 11 x 64 + 48, sent as hi 11 and lo 48 x 4 = 192; back:
    // ((11 AND 7F) x 64 + 192 div 4) / 32 = (704 + 48) / 32 = 23.5.
    f.model->environment().sensor_temperature_c = 23.5;
    // A stale 0x7F in the first slot of the high-byte ring: both the read-out and the average must
    // still be 23.5, so neither may use this older value.
    f.ws->device->memory.temp_ring_hi[0] = 0x7F;  // an older reply in the first slot
    EXPECT_DOUBLE_EQ(read_device_temperature(*f.ws, f.commands), 23.5);
    EXPECT_DOUBLE_EQ(f.ws->device->memory.temperature_avg, 23.5);
}

TEST(DiagnosticsOperations, LedCommandGoesOutAtOnce) {
    RadioModel f;
    // A pending LED request is set beforehand; sending the command at once must clear it to 0.
    f.ws->device->readings.led_send_request = 1;
    // The fixed seed makes the chosen LED repeatable; the test only bounds it to 0 to 9 and checks
    // that the same value went out.
    std::mt19937 random(7);
    const std::uint8_t led = send_random_led(*f.ws, f.commands, random);
    EXPECT_LE(led, 9);
    ASSERT_EQ(f.received(), 1u);
    const Bytes& sent = f.model->received().back().bytes;
    // A single 65-byte report, with zeros in bytes 1 and 2 and the LED number in byte 22.
    ASSERT_EQ(sent.size(), 65u);
    EXPECT_EQ(sent[1], 0);
    EXPECT_EQ(sent[2], 0);
    EXPECT_EQ(sent[22], led);
    EXPECT_EQ(f.ws->device->readings.led_send_request, 0);
}

// The counter shows each second's samples and starts again; the "Samples:" label shows them from the fourth
// click on the status text (three clicks: not yet).
TEST(DiagnosticsOperations, SecondCountTakesTheSamplesAndStartsAgain) {
    auto ws = std::make_unique<Workstation>();
    // Three clicks keep the Samples label off and four turn it on. Each take also resets the
    // counter, so a second take with no new reports yields 0.
    for (const auto& [clicks, label] : {std::pair{3, false}, std::pair{4, true}}) {
        ws->device->link.status_label_clicks = clicks;
        ws->device->acquisition.samples_counted = 12;  // three reports of four samples
        const SecondCount count = take_second_count(*ws);
        EXPECT_EQ(count.samples, 12);
        EXPECT_EQ(count.samples_label, label) << clicks;
        EXPECT_EQ(ws->device->acquisition.samples_counted, 0);
        EXPECT_EQ(take_second_count(*ws).samples, 0);  // no reports in the next second
    }
}

// Starts at New, then each press steps through Original, OFF and back to New. After every press
// the recall reprocessing options must carry the same mode, so analyses run from recall follow it.
TEST(DiagnosticsSettings, ExtrapolationCyclesAndTheAnalysisReadsIt) {
    Workstation ws;
    EXPECT_EQ(extrapolation_caption(ws.testing->extrapolation_mode), "Extrapolation New");
    std::vector<std::string> captions;
    for (int press = 0; press < 3; ++press) {
        cycle_extrapolation_mode(ws);
        captions.push_back(extrapolation_caption(ws.testing->extrapolation_mode));
        EXPECT_EQ(recall_reprocessing_options(ws).analysis.extrapolation_mode,
                  ws.testing->extrapolation_mode);
    }
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Extrapolation Original", "Extrapolation OFF", "Extrapolation New"}));
}

// With no stored code, or an empty one, the built-in code is accepted, and only with its exact
// case. An empty typed text is never accepted. A non-empty stored code replaces the built-in one.
TEST(DiagnosticsSettings, AccessCodeAndPassphraseFromTheServiceSettings) {
    struct Case {
        std::optional<std::string> stored;
        const char* typed;
        bool matches;
    };
    const Case cases[] = {
        {std::nullopt, "pintex", true},
        {std::nullopt, "Pintex", false},
        {std::nullopt, "", false},
        {"", "", false},
        {"", "pintex", true},
        {"Open Sesame", "pintex", false},
        {"Open Sesame", "Open Sesame", true},
    };
    for (const Case& c : cases) {
        core::ServiceSettings service;
        // Absent and empty are distinct cases: the key is written only when the case holds a
        // value, even an empty one.
        if (c.stored) service.values["diagnostics_access_code"] = *c.stored;
        EXPECT_EQ(diagnostics_code_matches(service, c.typed), c.matches)
            << c.stored.value_or("(none)") << " " << c.typed;
    }
    core::ServiceSettings service;
    // The passphrase is empty when its key is absent and is otherwise returned exactly,
    // surrounding spaces included.
    EXPECT_EQ(advert_passphrase(service), "");
    service.values["advert_passphrase"] = " kept as written ";
    EXPECT_EQ(advert_passphrase(service), " kept as written ");
}

TEST(DiagnosticsSettings, DecayCutoffsSavedOnlyWhenBothAreNumbers) {
    test::TempFolder folder;
    Workstation ws;
    ws.core->data_folder = folder.path();
    const core::SettingsEnvironment env;
    // Either invalid field returns a message naming that field's text, and nothing changes: the
    // cutoffs keep 0.025 and 1.0 and no settings file is written.
    EXPECT_EQ(save_decay_cutoffs(ws, "x", "1.00", env),
              std::string("'x' is not a valid floating point value"));
    EXPECT_EQ(save_decay_cutoffs(ws, "0.03", "", env), std::string("'' is not a valid floating point value"));
    EXPECT_EQ(ws.settings->decay_cutoff_flow, 0.025);
    EXPECT_EQ(ws.settings->decay_cutoff_time, 1.0);
    EXPECT_FALSE(std::filesystem::exists(folder / core::kSettingsFileName));

    // With both numbers valid, the result is empty and surrounding spaces are tolerated. Both
    // values are stored, and the settings file appears in the data folder.
    EXPECT_FALSE(save_decay_cutoffs(ws, "0.03", " 1.5 ", env));
    EXPECT_EQ(ws.settings->decay_cutoff_flow, 0.03);
    EXPECT_EQ(ws.settings->decay_cutoff_time, 1.5);
    EXPECT_TRUE(std::filesystem::exists(folder / core::kSettingsFileName));
}

// accel1 is listed for every test, then accel2. Each line is prefixed by the test number and X or
// Y, and each test's block ends in a line of asterisks.
TEST(DiagnosticsSettings, MotionChannelsTestByTest) {
    core::ses session;
    session.test_count = 2;
    session.test(1).n_channel = 2;
    session.test(1).accel1 = {5, 6, 7};  // only n_channel values are listed
    session.test(1).accel2 = {-1, -2};
    session.test(2).n_channel = 1;
    session.test(2).accel1 = {9};
    session.test(2).accel2 = {8};
    EXPECT_EQ(motion_channel_lines(session),
              (std::vector<std::string>{"1 X: 5", "1 X: 6", "******", "2 X: 9", "******", "1 Y: -1",
                                        "1 Y: -2", "******", "2 Y: 8", "******"}));
}

}  // namespace
}  // namespace spiro::workstation
