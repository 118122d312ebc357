#pragma once
// The device part of the main window's 100 ms device timer (`Timer1`), and the one-time negotiation with a
// newly recognised spirometer: bind its reports, put it in idle mode, read its memory, serial number and
// motion-sensor offsets, save the settings, read its calibration sets twice and compare them, check the
// stored calibration climate, and enable the toolbar.
//
// The negotiation is a state machine: each tick runs one stage, and the tick between two stages is the pause
// the device needs between them (the bind settling, the idle command taking effect, the two calibration
// reads lying apart). The device routines a stage calls still wait with window messages processed, so the
// timer ticks inside a stage; those nested ticks leave the negotiation alone. A spirometer that goes away
// ends the negotiation where it stands, and the next arrival starts it afresh.
//
// A calibration read counts as good only when every set read was answered whole, plausible and finite, and
// the two reads of the normal set agree. A failed read leaves the device sets as they were, and the
// working set never takes the normal set of a device that did not give it (device_calibration_sets.h).
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/calibration_memory.h"
#include "device/device_state.h"

namespace spiro::device {

// The toolbar buttons the negotiation disables while it runs and enables when it is done.
enum class ToolbarButton {
    fvc,                // SpeedButton10
    clear,              // SpeedButton20
    pre_post,           // SpeedButton7
    start,              // SpeedButton3
    end_test,           // SpeedButton1
    accept,             // SpeedButton4
    reject,             // SpeedButton5
    save,               // SpeedButton14
    patient_interface,  // SpeedButton11
    toolbox,            // SpeedButton2
};

struct SpirometerSerial {
    std::string device_serial_hex;
    std::int32_t device_serial_number = 0;
    std::int32_t device_serial_date = 0;
};

// The attached spirometer as the negotiation drives it (the device commands and the main window's binding).
class NegotiationDevice {
  public:
    virtual ~NegotiationDevice() = default;
    // Nine-byte device: binds the spirometer's and the climate device's reports and asks for the serial
    // number (`query_spiro`).
    virtual void query_spiro() = 0;
    // Sixty-five-byte device: binds the spirometer's reports (the Read button pressed down).
    virtual void bind_reports() = 0;
    // The idle command, with its 100 ms wait.
    virtual void base_initiate() = 0;
    // The charge-rate command (0 high, 1 medium, 2 low).
    virtual void set_power(std::uint8_t charge_rate) = 0;
    // The serial number from EEPROM 70..77 of the read image (`ee_get_serial`).
    virtual void take_serial_from_eeprom() = 0;
    virtual SpirometerSerial serial() const = 0;
    virtual CalibrationMemory& memory() = 0;
};

// The windows and the program around the negotiation.
class NegotiationHost {
  public:
    virtual ~NegotiationHost() = default;
    virtual void memo(std::string_view line) = 0;  // the diagnostics memo
    // The main window's status text (`StaticText3`), in blue while negotiating.
    virtual void set_status_text(std::string_view text, bool blue) = 0;
    virtual void set_progress(int percent) = 0;  // `JvSpecialProgress1`
    virtual void set_button_enabled(ToolbarButton button, bool enabled) = 0;
    virtual void refresh_hardware_page() = 0;                  // the settings window's `update_display`
    virtual void show_sample_rate(std::string_view text) = 0;  // the diagnostics window's `Label3`
    virtual void show_calibration_coefficients() = 0;
    // Writes the settings file; reports its own failure.
    virtual void save_settings() = 0;
    // Shows the About window when it exists, was not shown yet and the program was started without
    // command-line parameters; marks it shown and starts its close timer.
    virtual void show_about_once() = 0;
    // The settings window's hardware texts are emptied (no spirometer attached).
    virtual void clear_hardware_texts() = 0;
    // `SpeedButton15` pressed down and its click run: binds the climate device and the weather station.
    virtual void bind_climate() = 0;
    virtual std::chrono::year_month_day today() = 0;
    // The locale's country name, a blank and its country code.
    virtual std::string locale_country_line() = 0;
};

struct NegotiationContext {
    // The link's device_present, no_device_mode, hardware_version, device_status, device_sample_rate and
    // device_name_text are read; its negotiation_started and device_ready are set. The calibration sets,
    // the negotiation's own state and the tilt's upright offsets are written.
    DeviceState& device;
    core::sett& settings;             // serial_date, last_spirometer, charge_rate
    const core::WorkMode& work_mode;  // 1: testing
    const std::uint8_t& app_closing;  // 1 while the program closes
    const std::uint8_t& settings_form_ready;
    const core::UiTexts& texts;
    NegotiationDevice& spirometer;
    NegotiationHost& host;
};

// The device part of one timer tick (the main window shows the About window and the battery picture
// first): counts the tick; binds a newly attached climate device or weather station once; with a
// spirometer present runs the next stage of its negotiation; without one, empties the hardware texts. A
// spirometer without device memory (no_device_mode 1) has a short
// negotiation: the memo notes "old_spiro=true" once, its reports are bound, a sixty-five-byte one gets the
// idle command, and it is ready without memory or calibration reads.
// Nothing happens on the first tick, while the settings window does not exist yet, or while the program
// closes.
void negotiation_timer_tick(NegotiationContext& context);

// "dddd, mmmm dd, yyyy": "Tuesday, January 09, 2024".
std::string long_date_text(std::chrono::year_month_day date);

// Texts of the negotiation.
inline constexpr std::string_view kCalibrationReadOk = "Calibration Read OK";
inline constexpr std::string_view kCalibrationReadError = "Calibration Read ERROR!!! - Retrying";
inline constexpr std::string_view kClimateCorrected = "Calibration Climate corrected";
inline constexpr std::string_view kNoDeviceMemoryLine = "old_spiro=true";

}  // namespace spiro::device
