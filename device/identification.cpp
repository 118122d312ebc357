/*
 * Recognises spirometers and climate devices by display name and updates the link state,
 * calibration and test loop when they arrive or are removed. Arrival and removal walk constant
 * tables in order and apply every row whose names match. Family rows are skipped while the family
 * switch in the link state is not 1. The file also derives version texts from the device's version
 * word and keeps the log lists bounded.
 */
#include "device/identification.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "core/hardware_generation.h"

namespace spiro::device {

namespace {

// Cap on each log list; append_log_line drops the oldest line to stay within it.
constexpr std::size_t kMaxLogLines = 1000;

// One row of the identification table.
struct ArrivalRow {
    std::array<std::string_view, 2> names;  // a second name of "" means none
    std::string_view canonical;
    // Copied into the link on arrival, as is hardware_version.
    std::uint8_t no_device_mode;
    std::uint8_t hardware_version;
    bool family;           // only while brevix_family_enabled is 1
    bool lamp_brush_only;  // the lamp's pen is not changed
    // Arrival clears the calibration's extended_calibration flag.
    bool resets_extended_calibration;
};

// The generations of the rows (`hardware_version`).
constexpr std::uint8_t kNineByte = core::kNineByteGeneration;
constexpr std::uint8_t kSixtyFiveByte = core::kSixtyFiveByteGeneration;
constexpr std::uint8_t kVer5 = core::kVer5Generation;

// No name appears in two arrival rows, so at most one row applies to a name. Only two rows set
// no_device_mode to 1, only one keeps the lamp pen and only one resets extended calibration.
constexpr ArrivalRow kArrivalRows[] = {
    {{"?", ""}, "Bre Vix Spirometer ver <2.00", 1, kNineByte, true, false, false},
    {{"Bre Vix Spirometer", "Brevix Spirometer"}, "Bre Vix Spirometer", 0, kNineByte, true, false, false},
    {{"Bre Vix Spirometer Ver4", "Brevix Spirometer Ver4"},
     "Bre Vix Spirometer Ver4",
     0,
     kSixtyFiveByte,
     true,
     true,
     false},
    {{"Bre Vix Spirometer Ver5", "Brevix Spirometer Ver5"},
     "Bre Vix Spirometer Ver5",
     1,
     kVer5,
     true,
     false,
     false},
    {{"Cumbra spiro mobile", ""}, "Cumbra spiro mobile", 0, kSixtyFiveByte, false, false, false},
    {{"Cumbra spiro 100", ""}, "Cumbra spiro 100", 0, kSixtyFiveByte, false, false, false},
    {{"Cumbra spiro 110", ""}, "Cumbra spiro 110", 0, kSixtyFiveByte, false, false, false},
    {{"Cumbra spiro 200", ""}, "Cumbra spiro 200", 0, kSixtyFiveByte, false, false, false},
    {{"Cumbra spiro 300", ""}, "Cumbra spiro 300", 0, kSixtyFiveByte, false, false, false},
    {{"Orvo Radio Spirometer", ""}, "Orvo Radio Spirometer", 0, kSixtyFiveByte, false, false, false},
    {{"Fluvane Spirometer", ""}, "Fluvane Spirometer", 0, kSixtyFiveByte, false, false, false},
    {{"Orvo Spirometer", ""}, "Orvo Spirometer", 0, kSixtyFiveByte, false, false, true},
    {{"Orvo300 Spirometer", ""}, "Orvo300 Spirometer", 0, kSixtyFiveByte, false, false, false},
    {{"Fluvane spirometer", ""}, "Fluvane spirometer", 0, kSixtyFiveByte, false, false, false},
};

bool row_matches(const std::array<std::string_view, 2>& names, const std::string& display_name) {
    for (std::string_view name : names) {
        // Empty entries never match, so an empty display name matches no row.
        if (!name.empty() && name == display_name) return true;
    }
    return false;
}

// What a removal row does.
enum class RemovalEffect { offline, offline_status_cleared, full };

// Unlike the arrival rows, a name can sit in more than one removal row, and each matching row
// applies in table order. While the family switch is 1, the Ver4 spellings match an
// offline_status_cleared row and then a full row, so their removal is full. The Ver5 spellings
// match only the first kind and leave the test and toolbar as they were. The "?" row here is not a
// family row.
struct RemovalRow {
    std::array<std::string_view, 2> names;
    bool family;
    RemovalEffect effect;
};

// The removal table in its order. The "Bre Vix ... Ver4" and "Ver5" spellings and "Orvo300 Spirometer",
// whose arrival is recognised, are removed like their siblings, so that device_present never stays set
// after the device has gone.
constexpr RemovalRow kRemovalRows[] = {
    {{"?", ""}, false, RemovalEffect::offline},
    {{"Brevix Spirometer Ver4", "Bre Vix Spirometer Ver4"}, true, RemovalEffect::offline_status_cleared},
    {{"Brevix Spirometer Ver5", "Bre Vix Spirometer Ver5"}, true, RemovalEffect::offline_status_cleared},
    {{"Bre Vix Spirometer", "Brevix Spirometer"}, true, RemovalEffect::full},
    {{"Brevix Spirometer Ver4", "Bre Vix Spirometer Ver4"}, true, RemovalEffect::full},
    {{"Cumbra spiro mobile", ""}, false, RemovalEffect::full},
    {{"Cumbra spiro 100", ""}, false, RemovalEffect::full},
    {{"Cumbra spiro 110", ""}, false, RemovalEffect::full},
    {{"Cumbra spiro 200", ""}, false, RemovalEffect::full},
    {{"Cumbra spiro 300", ""}, false, RemovalEffect::full},
    {{"Orvo Spirometer", ""}, false, RemovalEffect::full},
    {{"Orvo Radio Spirometer", ""}, false, RemovalEffect::full},
    {{"Fluvane Spirometer", ""}, false, RemovalEffect::full},
    {{"Fluvane spirometer", ""}, false, RemovalEffect::full},
    {{"Orvo300 Spirometer", ""}, false, RemovalEffect::full},
};

void lamp_red_offline(DeviceLinkState& link, const core::UiTexts& texts) {
    // Brush and pen both turn red, including a pen that arrival left unchanged for a
    // lamp_brush_only row.
    link.status_bar.lamp_brush = LampColour::red;
    link.status_bar.lamp_pen = LampColour::red;
    link.status_bar.label1_text = texts.txt_offline;
    link.device_present = 0;
    // Whatever the row, the device that went is no longer negotiated: the next arrival starts afresh.
    link.negotiation_started = 0;
    link.device_ready = 0;
}

void full_removal(const IdentificationTargets& t) {
    DeviceLinkState& link = t.device.link;
    link.device_status = 0;
    link.device_status2 = 0;
    lamp_red_offline(link, t.texts);
    link.negotiation_started = 0;
    link.device_ready = 0;
    // test_finished is set only when a test is running.
    if (t.loop.test_running == 1) t.loop.test_finished = 1;
    core::ToolbarState& bar = t.loop.toolbar;
    bar.fvc_enabled = 0;
    bar.clear_enabled = 0;
    bar.pre_post_enabled = 0;
    bar.start_enabled = 0;
    bar.end_test_enabled = 0;
    bar.accept_enabled = 0;
    bar.reject_enabled = 0;
    bar.save_enabled = 0;
}

}  // namespace

void spirometer_arrived(DeviceState& device) {
    clear_read_images(device.memory);
    reset_climate_means(device.climate);
}

void append_log_line(LogList& list, std::string line) {
    // At 1000 lines the first line is erased before the new one is added, so a list never holds
    // more than 1000.
    if (list.lines.size() >= kMaxLogLines) list.lines.erase(list.lines.begin());
    list.lines.push_back(std::move(line));
}

void hid_arrival(const IdentificationTargets& t, const std::string& display_name) {
    DeviceLinkState& link = t.device.link;
    // Every arrival is logged, whether or not it is recognised.
    append_log_line(link.history_list, "Arrival of " + display_name);
    bool recognised = false;
    for (const ArrivalRow& row : kArrivalRows) {
        if (row.family && link.brevix_family_enabled != 1) continue;
        if (!row_matches(row.names, display_name)) continue;
        recognised = true;
        link.status_bar.lamp_brush = LampColour::lime;
        // A lamp_brush_only row leaves the pen at whatever colour it had, e.g. red from an earlier
        // removal.
        if (!row.lamp_brush_only) link.status_bar.lamp_pen = LampColour::lime;
        link.status_bar.label1_text = t.texts.txt_online;
        link.device_present = 1;
        link.no_device_mode = row.no_device_mode;
        link.hardware_version = row.hardware_version;
        // 335 Hz for every recognised row, whatever its generation.
        link.device_sample_rate = 335;
        link.status_bar.lamp_hint = std::string(row.canonical);
        link.status_bar.label1_hint = std::string(row.canonical);
        if (row.resets_extended_calibration) t.calibration.extended_calibration = 0;
    }
    // Read images and climate means are reset once, after the loop, and only for a recognised
    // name; an unknown name changes nothing but the log.
    if (recognised) spirometer_arrived(t.device);
}

void hid_removal(const IdentificationTargets& t, const std::string& display_name) {
    DeviceLinkState& link = t.device.link;
    append_log_line(link.history_list, "Removal of " + display_name);
    for (const RemovalRow& row : kRemovalRows) {
        if (row.family && link.brevix_family_enabled != 1) continue;
        if (!row_matches(row.names, display_name)) continue;
        switch (row.effect) {
            case RemovalEffect::offline:
                lamp_red_offline(link, t.texts);
                break;
            case RemovalEffect::offline_status_cleared:
                link.device_status = 0;
                link.device_status2 = 0;
                lamp_red_offline(link, t.texts);
                break;
            case RemovalEffect::full:
                full_removal(t);
                break;
        }
    }
}

void climate_arrival(DeviceLinkState& link, const std::string& display_name) {
    append_log_line(link.climate_history, "Arrival of " + display_name);
    // Two names set climate_device_present and a third sets weather_station_present; any other
    // name leaves only its log line.
    if (display_name == "Cumbra climate" || display_name == "Orvo Weather Station")
        link.climate_device_present = 1;
    if (display_name == "Weather Station") link.weather_station_present = 1;
}

void climate_removal(DeviceLinkState& link, const std::string& display_name) {
    // Removal clears each presence flag together with its own auto-shown flag.
    if (display_name == "Cumbra climate" || display_name == "Orvo Weather Station") {
        link.climate_device_present = 0;
        link.weather_auto_shown = 0;
    }
    if (display_name == "Weather Station") {
        link.weather_station_present = 0;
        link.weather_auto_shown2 = 0;
    }
}

// The low 16 bits are formatted as exactly four upper-case hex digits, so the substring at index 1
// and the character at index 3 always exist. Word 0x1202 gives hex "1202", middle digits "20",
// model "SO" and firmware "1.12" (first and last digits). Middle digits that match no code leave
// the model empty.
void derive_version_texts(DeviceLinkState& link) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(link.device_version_word) & 0xFFFFu);
    link.device_version_hex = hex;
    const std::string_view digits23 = std::string_view(link.device_version_hex).substr(1, 2);
    link.device_model_code.clear();
    if (digits23 == "00") link.device_model_code = "CSM";
    if (digits23 == "11") link.device_model_code = "SM/SN";
    if (digits23 == "20") link.device_model_code = "SO";
    if (digits23 == "30") link.device_model_code = "SP";
    link.device_firmware_text = std::string("1.") + link.device_version_hex[0] + link.device_version_hex[3];
}

}  // namespace spiro::device
