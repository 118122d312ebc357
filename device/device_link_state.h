#pragma once
// What the program knows about the attached spirometer and climate devices: recognition, generation,
// sample rate, motion sensor, version texts, and the hidden service gestures of the status bar.
#include <cstdint>
#include <string>
#include <vector>

namespace spiro::device {

enum class LampColour { red, lime };

// A log list of the main window ("Arrival of ...", "Removal of ..."), the newest line selected.
struct LogList {
    std::vector<std::string> lines;
};

// The status bar's hardware lamp (`Shape1`), its text (`Label1`) and the status texts beside it.
struct StatusBar {
    LampColour lamp_brush = LampColour::red;
    LampColour lamp_pen = LampColour::red;
    std::string lamp_hint = "Hardware Status";
    std::string label1_text;
    std::string label1_hint;
    std::string static_text2;            // "R" once the link was reset for silence
    std::string static_text3;            // the negotiation's status text
    std::uint8_t static_text3_blue = 0;  // 1: shown in blue (while negotiating)
    std::int32_t progress = 0;           // `JvSpecialProgress1`, percent
    std::uint8_t progress_baseline = 0;  // 1: the bar shows the baseline phase (red), else blue

    bool operator==(const StatusBar&) const = default;
};

struct DeviceLinkState {
    std::uint8_t device_present = 0;        // 1 while a recognised spirometer is attached
    std::uint8_t no_device_mode = 0;        // 1: the spirometer keeps no memory or calibration of its own
    std::uint8_t hardware_version = 0;      // 0 nine-byte reports, 4 sixty-five-byte, 5 the "Ver5" model
    std::int32_t device_sample_rate = 335;  // Hz; 0 is taken as 335
    std::uint8_t brevix_family_enabled = 1;
    std::string device_name_text;   // canonical name chosen by the binding
    std::uint8_t radio_device = 0;  // 1: the spirometer has a motion sensor (three extra channels)
    std::int32_t device_version_word = 0;
    std::string device_version_hex;    // the version word as 4 upper-case hexadecimal digits
    std::string device_model_code;     // "CSM", "SM/SN", "SO", "SP" or empty
    std::string device_firmware_text;  // "1." + digits 1 and 4 of the version
    std::uint8_t device_status = 0;    // status byte of the last status report (0xC8)
    std::uint8_t device_status2 = 0;   // link byte of the last status report (0xB1 through the radio base)
    std::uint8_t negotiation_started = 0;
    std::uint8_t device_ready = 0;

    std::uint8_t climate_device_present = 0;
    std::uint8_t weather_station_present = 0;
    std::uint8_t weather_auto_shown = 0, weather_auto_shown2 = 0;

    // Service gestures.
    std::int32_t status_label_clicks = 0;
    std::uint8_t service_unlocked = 0, service_armed = 0;
    std::int32_t debug_level = 0;  // above 3 the live graph shows raw values

    StatusBar status_bar;
    LogList history_list;                  // `Historylistbox`: arrivals and removals on the spirometer side
    LogList climate_history;               // `ListBox2`: arrivals on the climate side
    std::uint8_t read_button_down = 0;     // `ReadBtn`: reports are delivered after the next binding
    std::uint8_t climate_button_down = 0;  // `SpeedButton15`: the same for the climate device
};

}  // namespace spiro::device
