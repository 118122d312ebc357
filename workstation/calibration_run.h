#pragma once
// The syringe calibration run's computation (`calibration`) and its save (Save in work modes
// `full_calibration` and `quick_calibration`): the full fit of ten strokes or the quick check of three, the
// outcome told to the operator, the new calibration stored in the settings, `calibration.cal` and the
// spirometer, and the strokes kept as run files in the calibrations folder.
//
// Nothing already stored is lost: a refused fit (strokes that are not whole strokes of the syringe, or a
// fit that cannot be computed) or a check that is out of range stores nothing; a file error (the settings,
// calibration.cal or a run file) ends the save with its message, and what was stored before it stays. Such
// a save leaves the run to be cleared and repeated. An outcome that says something was stored ("Calibration
// check has been saved.", "has been re-calibrated", "Calibration saved to Hardware") is shown only once the
// run files, the settings and the spirometer are written; a save that fails never shows it. A run file
// never replaces another file, except that the day's file ("calibration dd, mmm, yyyy.raw") is replaced by
// a later run of the same day.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calibration/full_calibration.h"
#include "calibration/quick_check.h"
#include "device/calibration_memory.h"
#include "platform/messages.h"
#include "platform/time_service.h"

namespace spiro::workstation {

struct Workstation;

// The status text while the strokes are analysed.
inline constexpr const char* kCalculatingCalibration = "Calculating Calibration...";
// The status text once a save has ended, when no message of the outcome says it in a line: the fit was
// refused, a file could not be written, the calibration was stored in calibration.cal (and no spirometer
// keeps one).
inline constexpr const char* kCalibrationNotComputedStatus = "Calibration could not be computed";
inline constexpr const char* kCalibrationFileErrorStatus = "Calibration not completely saved: a file error";
inline constexpr const char* kCalibrationSavedStatus = "Calibration saved";
// The questions of the save.
inline constexpr const char* kSaveFullQuestion = "Do you wish to save?";
inline constexpr const char* kSaveQuickQuestion = "Do you wish to analyze and save calibration?";
inline constexpr const char* kTenStrokesNeeded =
    "Unable to calibrate. Please complete 10 full maneuvres with the calibration syringe and then retry.";
inline constexpr const char* kThreeStrokesNeeded =
    "Unable to calibrate. Please complete 3 full maneuvres with the calibration syringe and then retry.";
// Said instead of "Calibration saved to Hardware" when the spirometer did not accept every write, and the
// status text then.
inline constexpr const char* kCalibrationNotSavedStatus = "Calibration not saved to Hardware";
inline constexpr const char* kCalibrationNotSavedToHardware =
    "Calibration not saved to Hardware: the spirometer did not accept it. The calibration is kept in "
    "calibration.cal.";
inline constexpr const char* kCorrectlyCalibrated =
    "Spirometer has been correctly calibrated (within 3% of 3L).";
// A best expiratory stroke strictly between these reads within 3 % of 3 L.
inline constexpr double kWithinLow = 2.895;
inline constexpr double kWithinHigh = 3.105;

// What `calibration` computed.
struct CalibrationComputation {
    std::optional<calibration::CalibrationOutcome> full;  // work mode `full_calibration`
    std::optional<calibration::SyringeCheck> quick;       // work mode `quick_calibration`
};

// `calibration`: clears the running volume; in work mode `full_calibration` the full fit of the session's ten
// strokes; in work mode `quick_calibration` the quick check of its three (returned in `quick`), with each
// rescaled direction's working c1..c5 set to the session's c1..c5 (the set the strokes were converted with)
// times its factor when the check's outcome stores a calibration (a check with a direction that could not
// be rescaled changes no coefficient).
CalibrationComputation calibration_computation(Workstation& ws);

// The three volumes of each direction for the quick check: test slots 1..3, the FVC of the best
// expiratory and the FIVC of the best inspiratory segment (0 for a slot without one).
std::array<double, 3> syringe_volumes(const core::ses& session, bool expiratory);

// Test slots 1..10 whose best expiratory segment reads strictly between 2.895 and 3.105 L (a slot
// without one is not within).
int strokes_within_three_percent(const core::ses& session);

struct CalibrationSaveHooks {
    std::function<void(const std::string&)> status_line;
    // Redraws the work-mode header (and the Save hint).
    std::function<void()> show_mode;
    // Composes and shows the run's report, then exports its pages, named after `current_consultation`.
    std::function<void()> show_report;
    // Redraws the stored strokes after a re-analysis (the shown curve slots).
    std::function<void()> redraw_stored_curves;
    // The diagnostics window's five quick-check labels.
    std::function<void(const std::array<std::string, 5>&)> diagnostics_labels;
    // Saves the settings file; the error text, or nothing. None: the settings are saved with the default
    // environment.
    std::function<std::optional<std::string>()> save_settings;
};

struct CalibrationSaveContext {
    Workstation& ws;
    platform::Messages& messages;
    platform::TimeService& time;
    // The spirometer's memory, for the write-back of the new calibration (none: nothing is written).
    device::CalibrationMemory* memory = nullptr;
    CalibrationSaveHooks hooks;
};

enum class CalibrationSaveOutcome {
    not_a_run,  // neither `full_calibration` nor `quick_calibration`, or the strokes were already analysed
    wrong_stroke_count,
    declined,
    fit_refused,        // strokes not whole, or the fit singular or not finite: nothing stored
    not_within,         // the quick check found a direction out of range: nothing stored
    check_saved,        // the quick check passed: the check stored, the coefficients unchanged
    calibration_saved,  // a new calibration stored
    file_error,         // a file could not be written: the save ended there
    device_refused,  // the spirometer did not take the new set: kept in calibration.cal, the save ended there
};

struct CalibrationSaveResult {
    CalibrationSaveOutcome outcome = CalibrationSaveOutcome::not_a_run;
    std::vector<std::filesystem::path> run_files;  // in the order written
    bool device_written = false;  // the spirometer accepted every write of the new normal set
    int strokes_within = -1;      // after the re-analysis of the day's file; -1 when none ran
};

// Save in work mode `full_calibration` or `quick_calibration` while `calibration_analysed` is 0. Once the
// strokes were analysed the status text says the result. A run whose calibration was stored is over (recall);
// one that stored none (`fit_refused`, `not_within`, `file_error`, `device_refused`) stays in its mode with
// its strokes shown and Clear enabled, to be cleared and repeated, and the stroke sequencer presses nothing
// more for it.
CalibrationSaveResult save_calibration_run(CalibrationSaveContext& c);

}  // namespace spiro::workstation
