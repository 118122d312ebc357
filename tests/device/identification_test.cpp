/*
 * Checks how HID arrival and removal names drive the device link state, the status-bar lamp, and
 * the calibration and testing state of a Workstation; the climate-side flags and the version-word
 * texts are checked as well. Most cases build a fresh Workstation and pass identification_targets
 * of it to hid_arrival or hid_removal, so the effects land in its device, calibration and testing
 * parts. The arrival table pairs each accepted name with its canonical hint, no-device mode,
 * hardware version and pen colour. The removal table says whether a name takes the device offline
 * and whether it ends the test. Names match exactly: a case change, a serial suffix or an unknown
 * name is only logged.
 */
#include "device/identification.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calibration/calibration_state.h"
#include "device/device_state.h"
#include "device/display_name.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"
#include "workstation/workstation_identification.h"

namespace spiro::device {
namespace {

// Each case gets its own workstation, so flags left by one name cannot carry over into the next.
std::unique_ptr<workstation::Workstation> workstation() {
    return std::make_unique<workstation::Workstation>();
}

// The product string is used as it stands, with " (Serial=…)" appended only when the serial is
// non-empty. Without a product string, the vendor and product ids are printed as four lower-case
// hex digits, e.g. 0xABCD as "abcd".
TEST(DisplayName, ProductStringOrIdsAndASerialSuffix) {
    EXPECT_EQ(device_display_name("Cumbra spiro 100", "", 0x0483, 0x5750), "Cumbra spiro 100");
    EXPECT_EQ(device_display_name("Cumbra spiro 100", "A1234", 0x0483, 0x5750),
              "Cumbra spiro 100 (Serial=A1234)");
    EXPECT_EQ(device_display_name("", "", 0x0483, 0x5750), "Device VID=0483 PID=5750");
    EXPECT_EQ(device_display_name("", "7", 0xABCD, 0x0001), "Device VID=abcd PID=0001 (Serial=7)");
}

struct ArrivalCase {
    std::string name;
    std::string canonical;
    std::uint8_t no_device_mode, hardware_version;
    bool pen_lime;
};

// The "Brevix" spellings get the "Bre Vix" canonical hint. "?" and the Ver5 names set no-device
// mode 1, and the Ver4 names are the only ones with a red pen.
const ArrivalCase kArrivals[] = {
    {"?", "Bre Vix Spirometer ver <2.00", 1, 0, true},
    {"Bre Vix Spirometer", "Bre Vix Spirometer", 0, 0, true},
    {"Brevix Spirometer", "Bre Vix Spirometer", 0, 0, true},
    {"Bre Vix Spirometer Ver4", "Bre Vix Spirometer Ver4", 0, 4, false},
    {"Brevix Spirometer Ver4", "Bre Vix Spirometer Ver4", 0, 4, false},
    {"Bre Vix Spirometer Ver5", "Bre Vix Spirometer Ver5", 1, 5, true},
    {"Brevix Spirometer Ver5", "Bre Vix Spirometer Ver5", 1, 5, true},
    {"Cumbra spiro mobile", "Cumbra spiro mobile", 0, 4, true},
    {"Cumbra spiro 100", "Cumbra spiro 100", 0, 4, true},
    {"Cumbra spiro 110", "Cumbra spiro 110", 0, 4, true},
    {"Cumbra spiro 200", "Cumbra spiro 200", 0, 4, true},
    {"Cumbra spiro 300", "Cumbra spiro 300", 0, 4, true},
    {"Orvo Radio Spirometer", "Orvo Radio Spirometer", 0, 4, true},
    {"Fluvane Spirometer", "Fluvane Spirometer", 0, 4, true},
    {"Orvo Spirometer", "Orvo Spirometer", 0, 4, true},
    {"Orvo300 Spirometer", "Orvo300 Spirometer", 0, 4, true},
    {"Fluvane spirometer", "Fluvane spirometer", 0, 4, true},
};

// The sample rate, no-device mode and extended calibration are preset to values no name gives
// them, so each case proves its own writes. Every known name sets the sample rate to 335, and only
// "Orvo Spirometer" zeroes the extended calibration.
TEST(Identification, EveryKnownNameIsRecognisedOnArrival) {
    for (const ArrivalCase& c : kArrivals) {
        auto ws = workstation();
        DeviceLinkState& link = ws->device->link;
        link.device_sample_rate = 1000;
        link.no_device_mode = 7;
        ws->calibration->extended_calibration = 10;
        hid_arrival(workstation::identification_targets(*ws), c.name);
        EXPECT_EQ(link.history_list.lines.back(), "Arrival of " + c.name);
        EXPECT_EQ(link.device_present, 1) << c.name;
        EXPECT_EQ(link.no_device_mode, c.no_device_mode) << c.name;
        EXPECT_EQ(link.hardware_version, c.hardware_version) << c.name;
        EXPECT_EQ(link.device_sample_rate, 335) << c.name;
        EXPECT_EQ(link.status_bar.lamp_brush, LampColour::lime) << c.name;
        EXPECT_EQ(link.status_bar.lamp_pen, c.pen_lime ? LampColour::lime : LampColour::red) << c.name;
        EXPECT_EQ(link.status_bar.label1_text, "ONLINE");
        EXPECT_EQ(link.status_bar.lamp_hint, c.canonical);
        EXPECT_EQ(link.status_bar.label1_hint, c.canonical);
        EXPECT_EQ(ws->calibration->extended_calibration, c.name == "Orvo Spirometer" ? 0 : 10) << c.name;
    }
}

// A history of exactly one line shows that these names produce only their arrival entry. The
// lower-case product name, the serial-suffixed and VID/PID display names, and the empty name all
// fail to match.
TEST(Identification, UnknownNamesAndTheDisabledFamilyAreOnlyLogged) {
    for (const std::string& name :
         {std::string("Cumbra spiro 100 (Serial=A1234)"), std::string("Device VID=0483 PID=5750"),
          std::string("cumbra spiro 100"), std::string("Cumbra climate"), std::string("")}) {
        auto ws = workstation();
        hid_arrival(workstation::identification_targets(*ws), name);
        EXPECT_EQ(ws->device->link.device_present, 0) << name;
        EXPECT_EQ(ws->device->link.status_bar.lamp_brush, LampColour::red) << name;
        EXPECT_EQ(ws->device->link.history_list.lines.size(), 1u);
    }
    auto ws = workstation();
    ws->device->link.brevix_family_enabled = 0;
    // With the family switch at 0, these four names no longer make the device present.
    for (const char* name : {"?", "Brevix Spirometer", "Bre Vix Spirometer Ver4", "Brevix Spirometer Ver5"}) {
        hid_arrival(workstation::identification_targets(*ws), name);
        EXPECT_EQ(ws->device->link.device_present, 0) << name;
    }
}

// The fields are checked separately: the "?" and Ver5 rows go offline without ending the test or
// disabling the toolbar.
struct RemovalCase {
    std::string name;
    bool offline;  // lamp red, "OFFLINE", device_present 0
    bool full;     // test ended, toolbar disabled (and the negotiation cleared, as by every offline removal)
};

const RemovalCase kRemovals[] = {
    {"?", true, false},
    {"Brevix Spirometer Ver4", true, true},
    {"Brevix Spirometer Ver5", true, false},
    {"Bre Vix Spirometer", true, true},
    {"Brevix Spirometer", true, true},
    {"Cumbra spiro mobile", true, true},
    {"Cumbra spiro 100", true, true},
    {"Cumbra spiro 110", true, true},
    {"Cumbra spiro 200", true, true},
    {"Cumbra spiro 300", true, true},
    {"Orvo Spirometer", true, true},
    {"Orvo Radio Spirometer", true, true},
    {"Fluvane Spirometer", true, true},
    {"Fluvane spirometer", true, true},
    // Recognised on arrival, so their removal clears device_present too (like their siblings).
    {"Orvo300 Spirometer", true, true},
    {"Bre Vix Spirometer Ver4", true, true},
    {"Bre Vix Spirometer Ver5", true, false},
    // Not spirometers of the table: nothing changes.
    {"Cumbra spiro 100 (Serial=A1)", false, false},
    {"Weather Station", false, false},
};

// Every case first arrives as "Cumbra spiro 100", sets both status bytes, the negotiation flags, a
// running test and all six toolbar buttons. The removal name alone then decides which of these it
// clears, whichever device actually arrived.
TEST(Identification, RemovalEffects) {
    for (const RemovalCase& c : kRemovals) {
        auto ws = workstation();
        DeviceLinkState& link = ws->device->link;
        hid_arrival(workstation::identification_targets(*ws), "Cumbra spiro 100");
        link.device_status = 0xC8;
        link.device_status2 = 0xB1;
        link.negotiation_started = 1;
        link.device_ready = 1;
        ws->testing->test_running = 1;
        core::ToolbarState& enabled_bar = ws->testing->toolbar;
        enabled_bar.fvc_enabled = enabled_bar.clear_enabled = enabled_bar.pre_post_enabled = 1;
        enabled_bar.start_enabled = enabled_bar.end_test_enabled = enabled_bar.save_enabled = 1;
        hid_removal(workstation::identification_targets(*ws), c.name);
        EXPECT_EQ(link.history_list.lines.back(), "Removal of " + c.name);
        EXPECT_EQ(link.device_present, c.offline ? 0 : 1) << c.name;
        EXPECT_EQ(link.status_bar.lamp_brush, c.offline ? LampColour::red : LampColour::lime) << c.name;
        EXPECT_EQ(link.status_bar.lamp_pen, c.offline ? LampColour::red : LampColour::lime) << c.name;
        EXPECT_EQ(link.status_bar.label1_text, c.offline ? "OFFLINE" : "ONLINE") << c.name;
        // Offline removals reset both status bytes, except "?", which leaves them as they were.
        const bool status_cleared = c.offline && c.name != "?";
        EXPECT_EQ(link.device_status, status_cleared ? 0 : 0xC8) << c.name;
        EXPECT_EQ(link.device_status2, status_cleared ? 0 : 0xB1) << c.name;
        // Every removal that takes the device offline ends its negotiation, so that the next arrival (a
        // "Ver5" without device memory as well) is negotiated again.
        EXPECT_EQ(link.negotiation_started, c.offline ? 0 : 1) << c.name;
        EXPECT_EQ(link.device_ready, c.offline ? 0 : 1) << c.name;
        EXPECT_EQ(ws->testing->test_finished, c.full ? 1 : 0) << c.name;
        const core::ToolbarState& bar = ws->testing->toolbar;
        for (std::uint8_t enabled : {bar.fvc_enabled, bar.clear_enabled, bar.pre_post_enabled,
                                     bar.start_enabled, bar.end_test_enabled, bar.save_enabled}) {
            EXPECT_EQ(enabled, c.full ? 0 : 1) << c.name;
        }
    }
}

// This test never sets test_running, so even a full removal leaves test_finished at 0.
TEST(Identification, FullRemovalOutsideATestLeavesTheTestFlags) {
    auto ws = workstation();
    hid_arrival(workstation::identification_targets(*ws), "Orvo Spirometer");
    hid_removal(workstation::identification_targets(*ws), "Orvo Spirometer");
    EXPECT_EQ(ws->testing->test_finished, 0);
    // Arrival after a full removal makes the device present again, so the negotiation runs again.
    hid_arrival(workstation::identification_targets(*ws), "Orvo Spirometer");
    EXPECT_EQ(ws->device->link.device_present, 1);
    // Arrival sets device_present but not negotiation_started, so the negotiation starts from
    // scratch.
    EXPECT_EQ(ws->device->link.negotiation_started, 0);
}

// "Cumbra climate" and "Orvo Weather Station" count as climate devices, and the bare "Weather
// Station" counts as the weather station. Both present flags and both auto-shown flags are preset
// to 1 before removal, so only the flags for the matching kind go back to 0.
TEST(Identification, ClimateSideFlags) {
    struct Case {
        std::string name;
        bool climate, weather;
    };
    for (const Case& c : {Case{"Cumbra climate", true, false}, Case{"Orvo Weather Station", true, false},
                          Case{"Weather Station", false, true}, Case{"Cumbra spiro 100", false, false}}) {
        DeviceLinkState link;
        climate_arrival(link, c.name);
        EXPECT_EQ(link.climate_history.lines.back(), "Arrival of " + c.name);
        EXPECT_EQ(link.climate_device_present, c.climate ? 1 : 0) << c.name;
        EXPECT_EQ(link.weather_station_present, c.weather ? 1 : 0) << c.name;
        link.weather_auto_shown = link.weather_auto_shown2 = 1;
        link.climate_device_present = link.weather_station_present = 1;
        climate_removal(link, c.name);
        EXPECT_EQ(link.climate_device_present, c.climate ? 0 : 1) << c.name;
        EXPECT_EQ(link.weather_auto_shown, c.climate ? 0 : 1) << c.name;
        EXPECT_EQ(link.weather_station_present, c.weather ? 0 : 1) << c.name;
        EXPECT_EQ(link.weather_auto_shown2, c.weather ? 0 : 1) << c.name;
        EXPECT_EQ(link.climate_history.lines.size(), 1u);  // removal writes no line
    }
}

TEST(Identification, VersionTexts) {
    struct Case {
        std::int32_t word;
        std::string hex, model, firmware;
    };
    // In these cases the firmware text is "1." followed by the word's first and last hex digits.
    // The model follows the second digit: 0 CSM, 1 SM/SN, 2 SO, 3 SP and A empty.
    const Case cases[] = {
        {0x0300, "0300", "SP", "1.00"}, {0x0112, "0112", "SM/SN", "1.02"}, {0x1005, "1005", "CSM", "1.15"},
        {0x0200, "0200", "SO", "1.00"}, {0x0A4F, "0A4F", "", "1.0F"},      {0, "0000", "CSM", "1.00"},
    };
    for (const Case& c : cases) {
        DeviceLinkState link;
        // The "old" model code shows that every word overwrites it, even with an empty text.
        link.device_model_code = "old";
        link.device_version_word = c.word;
        derive_version_texts(link);
        EXPECT_EQ(link.device_version_hex, c.hex);
        EXPECT_EQ(link.device_model_code, c.model) << c.hex;
        EXPECT_EQ(link.device_firmware_text, c.firmware) << c.hex;
    }
}

}  // namespace
}  // namespace spiro::device
