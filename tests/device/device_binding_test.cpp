/*
 * Checks how the binder picks a spirometer from the listed HID devices and routes its reports,
 * driving bind_spirometer_reports and the related click and device-change handlers against a fake
 * port that records routes. Each case builds a fresh Binding, fills the device list, calls a
 * handler, then reads back the chosen index, the link fields, the session channel flag and the
 * route of each index. Re-enumeration in the fake wipes every route, so the assertions of no
 * delivery after a device change rely on that reset. The service-gesture test drives the unlock
 * sequence in call order, because each click depends on state left by the clicks before it.
 */
#include "device/device_binding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "device/service_gestures.h"

namespace spiro::device {
namespace {

// A controller seen through the port: what re-enumeration lists, and the route each item has now.
struct FakePort : DeviceListPort {
    // Returned by every re_enumerate call, so a test sets it before it triggers a device change;
    // the list handed back is a copy of this vector.
    std::vector<ListedDevice> attached;
    // Last route given to each list index; reading routes[i] through operator[] inserts a
    // value-initialised route when that index was never routed.
    std::map<std::size_t, ReportRoute> routes;
    // Counts re_enumerate calls, so a test can prove that a handler re-enumerated exactly once.
    int enumerations = 0;

    std::vector<ListedDevice> re_enumerate() override {
        ++enumerations;
        // Clearing models re-enumeration dropping every existing report route, so only routes set
        // after this call count toward delivering().
        routes.clear();
        return attached;
    }
    void route_reports(std::size_t index, ReportRoute route) override { routes[index] = route; }
    int delivering() const {
        int count = 0;
        // Each comparison adds 0 or 1, so routes {0: none, 1: spirometer} give 1.
        for (const auto& [index, route] : routes) count += route != ReportRoute::none;
        return count;
    }
};

// Bundles the four objects that the binder handlers take; each case default-constructs a new one,
// so no state carries over between loop iterations.
struct Binding {
    DeviceLinkState link;
    DeviceLists lists;
    core::ses session;
    FakePort port;

    // Replaces the whole device list and its selection; selected defaults to row 0, and the
    // no-selection test passes -1.
    void list(std::vector<ListedDevice> devices, int selected = 0) {
        lists.devlist = std::move(devices);
        lists.devlist_selected = selected;
    }
    void bind() { bind_spirometer_reports(link, lists, session, port); }
};

// One binding-table row: the name as listed, the display text the binder should report, and
// whether the sample rate becomes 335.
struct BindingCase {
    std::string name;
    std::string name_text;
    bool rate_335;
};

// Spaced and differently cased names map onto one display text, and the "?" row is the only one
// whose rate_335 is false, although it is still bound and routed.
const BindingCase kBindings[] = {
    {"?", "?", false},
    {"Brevix Spirometer", "Brevix Spirometer", true},
    {"Bre Vix Spirometer", "Brevix Spirometer", true},
    {"Brevix Spirometer Ver4", "Brevix Spirometer Ver4", true},
    {"Brevix Spirometer Ver5", "Brevix Spirometer Ver5", true},
    {"Cumbra spiro mobile", "Cumbra spiro mobile", true},
    {"Cumbra spiro 100", "Cumbra spiro 100", true},
    {"Cumbra spiro 110", "Cumbra spiro 110", true},
    {"Cumbra spiro 200", "Cumbra spiro 200", true},
    {"Cumbra spiro 300", "Cumbra spiro 300", true},
    {"Orvo Radio Spirometer", "Orvo Radio Spirometer", true},
    {"Fluvane Spirometer", "Fluvane Spirometer", true},
    {"Orvo Spirometer", "Orvo Spirometer", true},
    {"Orvo300 Spirometer", "Orvo300 Spirometer", true},
    {"Fluvane spirometer", "Fluvane Spirometer", true},
    {"CUMBRA SPIRO 100", "Cumbra spiro 100", true},  // the lookup ignores case
};

// A keyboard sits at row 0 and the case's name at row 1 with version 0x0112, and the rate starts
// at 1000, so every row must yield spiro_device 1 with a spirometer route on index 1 only.
TEST(DeviceBinding, EveryNameOfTheBindingTable) {
    for (const BindingCase& c : kBindings) {
        Binding b;
        b.link.device_sample_rate = 1000;
        b.list({{"Keyboard", true, 0}, {c.name, true, 0x0112}});
        b.bind();
        EXPECT_EQ(b.lists.spiro_device, 1) << c.name;
        EXPECT_EQ(b.link.device_name_text, c.name_text) << c.name;
        // 1000 survives only for the "?" row; every other row overwrites it with 335.
        EXPECT_EQ(b.link.device_sample_rate, c.rate_335 ? 335 : 1000) << c.name;
        EXPECT_EQ(b.port.routes[1], ReportRoute::spirometer) << c.name;
        EXPECT_EQ(b.port.routes[0], ReportRoute::none) << c.name;
    }
}

// Each case presets the radio flag to the opposite of its expected value and the version word to
// 0x7777, so a passing case proves that the binder wrote both fields.
TEST(DeviceBinding, MotionRulesByProductAndVersion) {
    struct Case {
        std::string name;
        std::uint16_t version;
        std::uint8_t radio;
        std::int32_t version_word;  // after binding; 0x7777 = left at its previous value
    };
    const Case cases[] = {
        {"Cumbra spiro mobile", 0x0300, 1, 0x0300}, {"Cumbra spiro mobile", 0x0200, 1, 0x0200},
        {"Cumbra spiro mobile", 0x0112, 0, 0x0112}, {"Cumbra spiro 100", 0x0200, 1, 0x0200},
        {"Cumbra spiro 100", 0x0300, 0, 0x0300},    {"Cumbra spiro 110", 0x0200, 1, 0x0200},
        {"Orvo Spirometer", 0x0200, 1, 0x0200},     {"Orvo300 Spirometer", 0x0112, 0, 0x0112},
        {"Cumbra spiro 200", 0x0112, 1, 0x7777},    {"Cumbra spiro 300", 0, 1, 0x7777},
        {"Orvo Radio Spirometer", 0, 1, 0x7777},    {"Fluvane Spirometer", 0x0200, 0, 0x7777},
        {"Brevix Spirometer", 0x0200, 0, 0x7777},
    };
    for (const Case& c : cases) {
        Binding b;
        b.link.device_version_word = 0x7777;
        // 1 - radio flips 0 and 1, so radio_device always starts at the wrong value.
        b.link.radio_device = 1 - c.radio;
        b.list({{c.name, true, c.version}});
        b.bind();
        EXPECT_EQ(b.link.radio_device, c.radio) << c.name << " " << c.version;
        // The expected channel flag is 60 exactly when radio_device is 1, and 0 otherwise.
        EXPECT_EQ(b.session.channel_flag, c.radio ? 60 : 0) << c.name;
        EXPECT_EQ(b.link.device_version_word, c.version_word) << c.name;
    }
}

// Version 0x0300 on the mobile is shown as the hex text "0300", and the binder derives model "SP"
// and firmware "1.00" from it.
TEST(DeviceBinding, MobileWithVersion0300IsAnSpModelWithFirmware100) {
    Binding b;
    b.list({{"Cumbra spiro mobile", true, 0x0300}});
    b.bind();
    EXPECT_EQ(b.link.radio_device, 1);
    EXPECT_EQ(b.session.channel_flag, 60);
    EXPECT_EQ(b.link.device_version_hex, "0300");
    EXPECT_EQ(b.link.device_model_code, "SP");
    EXPECT_EQ(b.link.device_firmware_text, "1.00");

    // A later "Cumbra spiro 200" keeps the version word, so its texts come from the earlier value.
    Binding later;
    // Seeds the earlier version word that a Cumbra spiro 200 keeps, so its model code reflects
    // 0x0300 rather than the listed 0x0112.
    later.link.device_version_word = 0x0300;
    later.list({{"Cumbra spiro 200", true, 0x0112}});
    later.bind();
    EXPECT_EQ(later.link.device_model_code, "SP");
}

// Repeats the check with selection 0, 1 and 2 to show that the selection index does not change
// which spirometer is bound.
TEST(DeviceBinding, TwoSpirometersBindTheLaterRowOnlyWhateverIsSelected) {
    for (int selected : {0, 1, 2}) {
        Binding b;
        b.list({{"Orvo Spirometer", true, 0x0112}, {"Mouse", true, 0}, {"Cumbra spiro 100", true, 0x0112}},
               selected);
        b.bind();
        // "Orvo Spirometer" (row 13) comes after "Cumbra spiro 100" (row 7).
        EXPECT_EQ(b.lists.spiro_device, 0);
        EXPECT_EQ(b.link.device_name_text, "Orvo Spirometer");
        EXPECT_EQ(b.port.routes[0], ReportRoute::spirometer);
        EXPECT_EQ(b.port.delivering(), 1);  // the other spirometer delivers nothing
    }
}

// Three independent bindings: selection -1 chooses nothing; a row whose second field is false is
// chosen but gets no route and leaves read_button_down at 0; a list-box click without a bind
// chooses the row but routes nothing.
TEST(DeviceBinding, NoSelectionReadOnlyDeviceAndButtonUp) {
    Binding none;
    none.list({{"Cumbra spiro 100", true, 0}}, -1);
    none.bind();
    EXPECT_EQ(none.lists.spiro_device, -1);
    EXPECT_EQ(none.port.delivering(), 0);

    Binding read_only;
    read_only.list({{"Cumbra spiro 100", false, 0}});
    read_only.bind();
    EXPECT_EQ(read_only.lists.spiro_device, 0);  // chosen, but not bound
    EXPECT_EQ(read_only.link.read_button_down, 0);
    EXPECT_EQ(read_only.port.delivering(), 0);

    Binding up;
    up.list({{"Cumbra spiro 100", true, 0}});
    dev_list_box_click(up.link, up.lists, up.session, up.port);
    EXPECT_EQ(up.lists.spiro_device, 0);
    EXPECT_EQ(up.port.delivering(), 0);
}

TEST(DeviceBinding, ReEnumerationChoosesTheSpirometerWithoutReports) {
    Binding b;
    b.list({{"Cumbra spiro 100", true, 0}});
    b.bind();
    ASSERT_EQ(b.port.delivering(), 1);
    b.port.attached = {{"Mouse", true, 0}, {"Cumbra spiro 110", true, 0x0200}};
    // FakePort clears the routes on re-enumeration, so delivering() dropping to 0 shows that the
    // change handler did not route again; routing waits for the next bind.
    hid_device_change(b.link, b.lists, b.session, b.port);
    EXPECT_EQ(b.port.enumerations, 1);
    EXPECT_EQ(b.lists.devlist.size(), 2u);
    EXPECT_EQ(b.lists.devlist_selected, 0);
    EXPECT_EQ(b.lists.spiro_device, 1);
    EXPECT_EQ(b.link.radio_device, 1);
    EXPECT_EQ(b.port.delivering(), 0);
    b.bind();  // the negotiation or Start presses ReadBtn down
    EXPECT_EQ(b.port.routes[1], ReportRoute::spirometer);

    // With nothing attached, the change leaves nothing to choose, so the spiro index and the
    // selection both fall back to -1.
    b.port.attached.clear();
    hid_device_change(b.link, b.lists, b.session, b.port);
    EXPECT_EQ(b.lists.spiro_device, -1);
    EXPECT_EQ(b.lists.devlist_selected, -1);
}

// Of three listed devices, the climate index lands on the last weather station; routes appear only
// when speed_button15_click runs with climate_button_down set to 1.
TEST(DeviceBinding, ClimateSensorAndWeatherStationGetTheirDecoders) {
    DeviceLinkState link;
    DeviceLists lists;
    FakePort port;
    port.attached = {
        {"Orvo Weather Station", true, 0}, {"weather station", true, 0}, {"Cumbra climate", true, 0}};
    climate_device_change(link, lists, port);
    EXPECT_EQ(lists.climate_selected, 0);
    EXPECT_EQ(lists.climate_device, 1);  // the weather station is found last
    EXPECT_EQ(port.delivering(), 0);     // SpeedButton15 is up after a device change

    link.climate_button_down = 1;
    speed_button15_click(link, lists, port);
    EXPECT_EQ(port.routes[0], ReportRoute::none);  // never bound
    EXPECT_EQ(port.routes[1], ReportRoute::weather_station);
    EXPECT_EQ(port.routes[2], ReportRoute::climate_sensor);
}

// Order matters: label1 clicks before the unlock open nothing, static_text2_click unlocks, arms
// and re-enumerates, and later label1 clicks raise the debug level to 10 at the third click and to
// 15 once a fourth click precedes shape1_mouse_down.
TEST(ServiceGestures, UnlockDiagnosticsAndDebugLevels) {
    Binding b;
    // Set before the unlock, because static_text2_click re-enumerates and then chooses its
    // spirometer from this list.
    b.port.attached = {{"Cumbra spiro 100", true, 0}};
    EXPECT_EQ(label1_click(b.link), ServiceWindow::none);
    EXPECT_EQ(label1_click(b.link), ServiceWindow::none);  // not unlocked yet
    shape1_mouse_down(b.link);
    EXPECT_EQ(b.link.debug_level, 0);

    EXPECT_EQ(static_text2_click(b.link, b.lists, b.session, b.port), ServiceWindow::flow_monitor);
    EXPECT_EQ(b.link.service_unlocked, 1);
    EXPECT_EQ(b.link.service_armed, 1);
    EXPECT_EQ(b.port.enumerations, 1);
    EXPECT_EQ(b.lists.spiro_device, 0);

    EXPECT_EQ(label1_click(b.link), ServiceWindow::diagnostics);  // third click
    EXPECT_EQ(b.link.debug_level, 10);
    shape1_mouse_down(b.link);
    EXPECT_EQ(b.link.debug_level, 10);  // needs more than three clicks
    label1_click(b.link);
    shape1_mouse_down(b.link);
    EXPECT_EQ(b.link.debug_level, 15);
    EXPECT_EQ(static_text1_click(), ServiceWindow::weather_gauges);
}

}  // namespace
}  // namespace spiro::device
