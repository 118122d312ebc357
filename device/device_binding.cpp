/*
 * Binds listed HID devices to report handlers by matching their names against fixed tables.
 * read_btn_click walks the spirometer table, keeps the matching list index in spiro_device, fills
 * DeviceLinkState (name text, sample rate, radio flag, version word) and then routes reports so
 * that at most that one item delivers. The wrappers differ only in the button flag they set first.
 * The device-change handlers unbind, re-enumerate and rebind item 0 without delivery. The climate
 * side repeats this pattern with its own list and button flag.
 */
#include "device/device_binding.h"

#include <algorithm>
#include <string_view>

#include "core/motion_channels.h"
#include "device/identification.h"

namespace spiro::device {

namespace {

// How a table row sets radio_device. The two version rules also copy the listed device's version
// word into device_version_word; the other two rules leave that word as it was.
enum class MotionRule {
    radio_off,
    mobile_version,  // version word from the device; radio when it is 0x0300 or 0x0200
    radio_version,   // version word from the device; radio when it is 0x0200
    radio_on,
};

// One row of the spirometer table: the list name looked up with case ignored, the name text stored
// on a match, whether the row is skipped unless brevix_family_enabled is 1, whether a match forces
// a sample rate of 335, and its radio rule.
struct BindingRow {
    std::string_view lookup;
    std::string_view name_text;  // device_name_text
    bool family;                 // only while brevix_family_enabled is 1
    bool rate_335;
    MotionRule motion;
};

// Rows are tried in order and every match overwrites the previous one, so when several rows' names
// are listed, the last such row decides the bound device. The first row matches only an item
// literally named "?". Two rows differ only in the case of their lookup, so both match the same
// item, and the later one stores the same name text.
constexpr BindingRow kBindingRows[] = {
    {"?", "?", true, false, MotionRule::radio_off},
    {"Brevix Spirometer", "Brevix Spirometer", true, true, MotionRule::radio_off},
    {"Bre Vix Spirometer", "Brevix Spirometer", true, true, MotionRule::radio_off},
    {"Brevix Spirometer Ver4", "Brevix Spirometer Ver4", true, true, MotionRule::radio_off},
    {"Brevix Spirometer Ver5", "Brevix Spirometer Ver5", true, true, MotionRule::radio_off},
    {"Cumbra spiro mobile", "Cumbra spiro mobile", false, true, MotionRule::mobile_version},
    {"Cumbra spiro 100", "Cumbra spiro 100", false, true, MotionRule::radio_version},
    {"Cumbra spiro 110", "Cumbra spiro 110", false, true, MotionRule::radio_version},
    {"Cumbra spiro 200", "Cumbra spiro 200", false, true, MotionRule::radio_on},
    {"Cumbra spiro 300", "Cumbra spiro 300", false, true, MotionRule::radio_on},
    {"Orvo Radio Spirometer", "Orvo Radio Spirometer", false, true, MotionRule::radio_on},
    {"Fluvane Spirometer", "Fluvane Spirometer", false, true, MotionRule::radio_off},
    {"Orvo Spirometer", "Orvo Spirometer", false, true, MotionRule::radio_version},
    {"Orvo300 Spirometer", "Orvo300 Spirometer", false, true, MotionRule::radio_version},
    {"Fluvane spirometer", "Fluvane Spirometer", false, true, MotionRule::radio_off},
};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds ASCII capitals only; other bytes must match exactly, and strings of different length never
// match.
bool same_without_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The first list item whose name equals `name` without regard to case, or −1.
int find_item(const std::vector<ListedDevice>& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (same_without_case(list[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

void apply_motion_rule(DeviceLinkState& link, MotionRule rule, const ListedDevice& device) {
    switch (rule) {
        case MotionRule::radio_off:
            link.radio_device = 0;
            break;
        case MotionRule::mobile_version:
            link.device_version_word = device.version_number;
            // Example: version word 0x0300 gives radio 1 under this rule but 0 under
            // radio_version, which accepts only 0x0200.
            link.radio_device = device.version_number == 0x0300 || device.version_number == 0x0200 ? 1 : 0;
            break;
        case MotionRule::radio_version:
            link.device_version_word = device.version_number;
            link.radio_device = device.version_number == 0x0200 ? 1 : 0;
            break;
        case MotionRule::radio_on:
            link.radio_device = 1;
            break;
    }
}

bool has_selection(const std::vector<ListedDevice>& list, int selected) {
    return !list.empty() && selected >= 0 && selected < static_cast<int>(list.size());
}

// Routes `chosen` (when delivering) and clears every other item, so that exactly one device of the list
// delivers to the handler.
void route_list(DeviceListPort& port, std::size_t count, int chosen, ReportRoute route, bool deliver) {
    // With chosen −1, when no spirometer was found, no index matches and every item is cleared.
    // With deliver false, the chosen item is cleared as well.
    for (std::size_t i = 0; i < count; ++i) {
        port.route_reports(i, static_cast<int>(i) == chosen && deliver ? route : ReportRoute::none);
    }
}

}  // namespace

const std::vector<std::string_view>& supported_spirometer_names() {
    // Built once, on first call, in table order: each row adds its name text and then its lookup,
    // skipping exact duplicates, so spellings that differ only in case are both kept.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        const auto add = [&list](std::string_view name) {
            if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
        };
        for (const BindingRow& row : kBindingRows) {
            add(row.name_text);
            add(row.lookup);
        }
        return list;
    }();
    return names;
}

bool is_supported_spirometer_name(std::string_view name) {
    const auto& names = supported_spirometer_names();
    // Exact, case-sensitive match, unlike the case-ignoring lookup used for binding.
    return std::find(names.begin(), names.end(), name) != names.end();
}

void read_btn_click(DeviceLinkState& link, DeviceLists& lists, core::ses& session, DeviceListPort& port) {
    // Reset first, so that when nothing is selected or no row matches, spiro_device stays −1 and
    // no item delivers.
    lists.spiro_device = -1;
    bool deliver = false;
    // Only the presence of a valid selection is checked; which item is selected does not affect
    // the match.
    if (has_selection(lists.devlist, lists.devlist_selected)) {
        for (const BindingRow& row : kBindingRows) {
            if (row.family && link.brevix_family_enabled != 1) continue;
            const int item = find_item(lists.devlist, row.lookup);
            if (item < 0) continue;
            const ListedDevice& device = lists.devlist[static_cast<std::size_t>(item)];
            link.device_name_text = std::string(row.name_text);
            if (row.rate_335) link.device_sample_rate = 335;
            lists.spiro_device = item;
            // A device without read and write access lifts the button, so it cannot deliver, and
            // later calls also see the button up.
            if (!device.read_write) link.read_button_down = 0;
            deliver = device.read_write && link.read_button_down == 1;
            apply_motion_rule(link, row.motion, device);
        }
    }
    route_list(port, lists.devlist.size(), lists.spiro_device, ReportRoute::spirometer, deliver);

    // Derived even when nothing matched, from whatever radio_device the link already held.
    session.channel_flag = core::motion_channel_flag(link.radio_device == 1);
    derive_version_texts(link);
}

void dev_list_box_click(DeviceLinkState& link, DeviceLists& lists, core::ses& session, DeviceListPort& port) {
    link.read_button_down = 0;
    read_btn_click(link, lists, session, port);
}

void bind_spirometer_reports(DeviceLinkState& link, DeviceLists& lists, core::ses& session,
                             DeviceListPort& port) {
    link.read_button_down = 1;
    read_btn_click(link, lists, session, port);
}

void hid_device_change(DeviceLinkState& link, DeviceLists& lists, core::ses& session, DeviceListPort& port) {
    link.read_button_down = 0;
    read_btn_click(link, lists, session, port);
    // The read_btn_click above ran with the button up, so every old item's callback was cleared
    // before the old list is checked back in.
    lists.devlist = port.re_enumerate();
    lists.devlist_selected = -1;
    lists.spiro_device = -1;
    if (lists.devlist.empty()) return;
    lists.devlist_selected = 0;
    // Rebinds item 0 through the list-box path, which lifts the button again, so the spirometer is
    // chosen but delivers nothing.
    dev_list_box_click(link, lists, session, port);
}

void speed_button15_click(DeviceLinkState& link, DeviceLists& lists, DeviceListPort& port) {
    lists.climate_device = -1;
    // Every item starts unrouted; only matched items can receive a decoder below.
    std::vector<ReportRoute> routes(lists.climate_list.size(), ReportRoute::none);
    if (has_selection(lists.climate_list, lists.climate_selected)) {
        const std::pair<std::string_view, ReportRoute> climate_rows[] = {
            {"Cumbra climate", ReportRoute::climate_sensor},
            {"Weather Station", ReportRoute::weather_station},
        };
        // Both rows are tried. When both names are listed, climate_device ends as the weather
        // station's item, yet both items keep their routes.
        for (const auto& [name, route] : climate_rows) {
            const int item = find_item(lists.climate_list, name);
            if (item < 0) continue;
            lists.climate_device = item;
            const bool read_write = lists.climate_list[static_cast<std::size_t>(item)].read_write;
            if (!read_write) link.climate_button_down = 0;
            routes[static_cast<std::size_t>(item)] =
                read_write && link.climate_button_down == 1 ? route : ReportRoute::none;
        }
    }
    for (std::size_t i = 0; i < routes.size(); ++i) port.route_reports(i, routes[i]);
}

void list_box3_click(DeviceLinkState& link, DeviceLists& lists, DeviceListPort& port) {
    link.climate_button_down = 0;
    speed_button15_click(link, lists, port);
}

void climate_device_change(DeviceLinkState& link, DeviceLists& lists, DeviceListPort& port) {
    link.climate_button_down = 0;
    speed_button15_click(link, lists, port);
    lists.climate_list = port.re_enumerate();
    // Cleared before the empty check, so an empty list leaves no selection and no climate device.
    lists.climate_selected = -1;
    lists.climate_device = -1;
    if (lists.climate_list.empty()) return;
    lists.climate_selected = 0;
    list_box3_click(link, lists, port);
}

}  // namespace spiro::device
