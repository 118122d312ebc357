#pragma once
// Save of a test consultation (the toolbar's Save in work mode `testing`): the consultation file and its
// index record, then the practice system's results file and flag file, then the report. The patient comes
// from the patient being edited (`SaveContext::fields`, the Workstation's record), so the save needs no
// window: the toolbar, `spirotool session` and the practice import call it alike. A height or weight
// outside the limits the patient window's boxes keep is refused before anything is written, with the
// patient window's message, and the tests stay for the next Save. A write of the
// consultation that fails is reported and changes nothing else: the work mode, the tests and the saved state
// stay as they were, and neither results file nor report is written. Other work modes only refresh the
// serial number and the status line; work modes `full_calibration` and `quick_calibration` hand over to the
// calibration run's save.
#include <functional>
#include <string>

#include "device/command_link.h"
#include "device/device_commands.h"
#include "device/device_link_state.h"
#include "patients/results_file.h"
#include "workstation/patient_saving.h"

namespace spiro::workstation {

struct TestSaveHooks {
    // Flushes the spirometer's input and reads its serial number again (by hardware version).
    std::function<void()> refresh_serial;
    std::function<void(const std::string&)> status_line;
    // Composes and shows the saved consultation's report, then exports its pages.
    std::function<void()> show_report;
    // The calibration run's save, in work modes `full_calibration` and `quick_calibration` while its strokes
    // are not yet analysed.
    std::function<void()> calibration_save;
};

// `refused`: the patient's height or weight box holds a value outside its limits; nothing was written.
enum class TestSaveOutcome { not_testing, no_tests, refused, write_failed, saved };

// What was written, for the caller and the command line tool.
struct TestSaveResult {
    TestSaveOutcome outcome = TestSaveOutcome::not_testing;
    std::filesystem::path consultation;
    std::filesystem::path results_file;  // empty when none was to be written
    std::filesystem::path flag_file;
    bool results_written = false;
};

// Where the results go: the command line's paths as given, or without command-line parameters the
// consultation's name in the reports folder with ".txt" and no flag file.
std::pair<std::filesystem::path, std::filesystem::path> results_paths(const Workstation& ws);

// The bronchodilator item text of the patient being edited, "" without a selection.
std::string bronchodilator_text(const patients::PatientFields& fields);

// Saved, the main window's tests count as saved (`tests_saved`) and a stored consultation opened for
// post-bronchodilator tests is closed for them (`session_loaded` 0).
TestSaveResult save_tests(SaveContext& c, const TestSaveHooks& hooks);

// Save's serial refresh: with a spirometer attached that keeps its own memory, its input queue is flushed
// and its serial number taken again, so that the consultation records the spirometer the tests came from.
// The nine-byte device is asked for it; the sixty-five-byte device's comes from its EEPROM image. Other
// models keep the serial they have.
void refresh_serial(const device::DeviceLinkState& link, device::CommandLink& spirometer,
                    device::DeviceCommands& commands);

}  // namespace spiro::workstation
