#pragma once
// The Calibration page of the settings window: starting a full calibration or a quick check, the working
// set for the curve viewer, restoring the default calibration, viewing stored calibration runs, and the
// hidden service clicks on the device-stored sets; and the hidden coefficient group the page fills.
//
// Every handler that needs the spirometer says so with the plug-in warning when none is attached. A set
// the spirometer did not answer whole is never copied into another set or written back to it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/calibration_memory.h"
#include "platform/messages.h"
#include "platform/time_service.h"

namespace spiro::workstation {

struct Workstation;

inline constexpr const char* kCalibrationDeviates =
    "The spirometer calibration deviates widely from normal range.\r\nCalibration has been reset to "
    "default.\r\nProceed to calibrate as normal";
inline constexpr const char* kCalibrationInProgress =
    "The spirometer is in the process of being calibrated.\r\nThe results may not show 3 litres at this time "
    "- this normal.\r\nOnce the calibration is complete, the software will re-calculate\r\nand display the "
    "corrected calibration curves.";
inline constexpr const char* kDefaultAllCoefficients = "Default all calibration coefficients? ";
// The coefficient group's text for a set the device mode does not show.
inline constexpr const char* kNoCoefficient = "----";
// Clicks on the tips picture before it asks to restore.
inline constexpr int kRestoreClicks = 3;

// What the page reaches outside the Workstation.
struct CalibrationPageHooks {
    // The spirometer's memory (none: nothing is read or written).
    std::function<device::CalibrationMemory*()> memory;
    // The main window: `Reset_graphs`, the mode header, its caption, its status text.
    std::function<void()> reset_graphs;
    std::function<void()> show_mode;
    std::function<void(const std::string&)> main_caption;
    std::function<void(const std::string&)> status_text;
    std::function<void()> toolbar_changed;
    std::function<void()> close_settings;
    // "Advanced": the calibration-curve viewer, shown with the working set the page has just set.
    std::function<void()> show_curve_viewer;
    // "HELP": the calibration tips window.
    std::function<void()> show_tips;
    // The page reloaded from settings.spi, then the coefficient group filled.
    std::function<void()> reload_page;
    // "View Calibrations": the patient window hidden (its next showing starts as New Patient leaves it).
    std::function<void()> hide_patient_window;
    // "View Calibrations": the file dialog in the calibrations folder (UTF-8 path; none on Cancel).
    std::function<std::optional<std::string>(const std::string& folder)> choose_run_file;
    // The main window's graphs emptied (flow-volume, volume-time, thumbnails) and the values window shown
    // again from the store: nothing of the consultation shown before stays beside a run.
    std::function<void()> clear_displays;
    std::function<void()> refresh_values;
    // The main graph's shown curve slots redrawn, then one stored stroke's curve drawn.
    std::function<void()> update_showed_graphs;
    std::function<void(int test, int curve, std::uint32_t colour)> draw_best_curve;
    // Saves the settings file as the user's save, which replaces a file start-up could not read (none: saved
    // so with the default environment); the error text or nothing.
    std::function<std::optional<std::string>()> save_settings;
};

// The hidden coefficient group: rows e1..e5, i1..i3; columns [Revez] (normal set), [Revez Default]
// (factory set), [File], [File Default]; and the lines `Memo2` takes.
struct CoefficientGroup {
    std::array<std::array<std::string, 4>, 8> cells;
    std::vector<std::string> memo_lines;
};
CoefficientGroup coefficient_group(const Workstation& ws);

class CalibrationPage {
  public:
    // All references must outlive the page.
    CalibrationPage(Workstation& ws, platform::Messages& messages, platform::TimeService& time);
    void set_hooks(CalibrationPageHooks hooks) { hooks_ = std::move(hooks); }
    const CalibrationPageHooks& hooks() const { return hooks_; }

    // The two run starts and View Calibrations ask before letting a patient's unsaved tests go; View
    // Calibrations is a recall of the chosen run from whatever state it is pressed in.
    void calibrate();                                  // SpeedButton1
    void quick_calibration();                          // SpeedButton34
    void advanced();                                   // SpeedButton2
    void default_button();                             // SpeedButton3
    void tips_picture_click();                         // Image1
    void view_calibrations(bool recalculate_checked);  // SpeedButton19, with CheckBox17's state
    void help();                                       // SpeedButton5
    void shape_click();                                // Shape1
    void calibrated_label_click();                     // Label5
    void checked_label_click();                        // Label49

    int restore_click_count() const { return restore_click_count_; }

  private:
    // The runs and the viewed run replace the test store: a patient's tests recorded and not yet saved are
    // let go only after the Patient button's question ("Current test not saved. Do you wish to continue?").
    // True when there are none, or on Yes.
    bool patient_tests_may_go();
    bool device_attached() const;
    void plug_in_warning();
    void start_run(bool full);
    void restore(const std::string& date_text);
    void save_settings();
    void status(const std::string& text);

    Workstation& ws_;
    platform::Messages& messages_;
    platform::TimeService& time_;
    CalibrationPageHooks hooks_;
    int restore_click_count_ = 0;
};

}  // namespace spiro::workstation
