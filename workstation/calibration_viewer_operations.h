#pragma once
// What the calibration-curve viewer and the lookup-table editor do on the Workstation: the picture's inputs,
// the refits, the device buttons, the calibration computation, the re-analysis of the loaded consultation
// and the table fills. The windows show the outcome.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calibration/curve_viewer.h"
#include "device/device_commands.h"
#include "platform/messages.h"

namespace spiro::calibration {
class FlowTableSearch;
}

namespace spiro::workstation {

struct Workstation;

// The picture's inputs: the working set, the switches, the calibration climate and the device's sample
// rate (0 is taken, and stored, as 335).
calibration::CurveViewerInputs curve_viewer_inputs(Workstation& ws);

// A refit with n coefficients (1..8) from `calvals.txt` in the data folder. A file that cannot be read
// leaves the reference set in the working set (the refit's starting point) and returns the reader's
// message; a refused fit changes nothing and returns its message.
std::optional<std::string> refit_working_set(Workstation& ws, int coef_count);

// "Refresh" with an attached spirometer that keeps its own calibration: the sixty-five-byte device's normal
// set is read again and, when it reads back whole, becomes the working set (c1..c5), with its calibration
// climate. Returns the message to show when the read failed (the working set is then unchanged).
std::optional<std::string> reread_device_calibration(Workstation& ws, device::DeviceCommands& commands);

// "Device -> Buffer": `coef_buffer` := the working e c1..c5 and i c1..c5.
void device_to_buffer(Workstation& ws);
// "Buffer -> Device": the buffer becomes the device's factory and normal sets and is written. A buffer that
// "Device -> Buffer" never filled (all zeros) is not written: zero coefficients would erase the spirometer's
// calibration. Returns true when written.
bool buffer_to_device(Workstation& ws, device::DeviceCommands& commands);
// "Write calibration to device default": with a spirometer attached, asks first; on Yes the working set
// becomes the device's factory and normal sets and is written. Returns true when written.
bool write_calibration_to_device_default(Workstation& ws, device::DeviceCommands& commands,
                                         platform::Messages& messages);

// The calibration computation in the present work mode (`calibration_computation`): the full calibration
// in work mode `full_calibration`, whose messages are returned, the quick check in work mode
// `quick_calibration`; in every mode the running volume is cleared.
std::vector<std::string> run_calibration_computation(Workstation& ws);
// "Recalibrate": the full calibration (work mode `full_calibration`, ten strokes) computed whatever the mode
// was; its messages.
std::vector<std::string> recalibrate(Workstation& ws);

// "Update": the loaded consultation read again and re-analysed with the present calibration, every curve
// selected for display, recall mode, age and body-mass index. Without a loaded consultation nothing
// changes and the message is returned; a file that cannot be read returns the reader's message.
inline constexpr char kNoConsultationLoaded[] = "Please load a test or calibration file and retry";
struct Reanalysis {
    bool done = false;
    std::string message;  // to show (Error) when not done
};
Reanalysis reanalyse_loaded_consultation(Workstation& ws);

// What the re-analysis would throw away: it replaces the store, so a test being recorded, or tests (or
// calibration strokes) recorded and not saved yet, would be lost. The window refuses the first and asks about
// the second.
enum class ReanalysisRisk { none, test_running, unsaved_tests };
ReanalysisRisk reanalysis_risk(const Workstation& ws);
inline constexpr char kTestBeingRecorded[] =
    "A test is being recorded. End it before the file is read again.";
inline constexpr char kDiscardUnsavedTests[] =
    "The tests recorded have not been saved. Read the loaded file again and discard them?";

// The viewer's switches. Extrapolation (the flow past the coefficients' last point extrapolated): "Refresh"
// takes the box for the expiratory curve, a click on the box for both directions. A click on the curves'
// label makes the live pen show which formula gave each sample's flow.
void set_expiratory_extrapolation(Workstation& ws, bool on);
void set_extrapolation(Workstation& ws, bool on);
void show_flow_segments(Workstation& ws);

// The lookup-table editor's switch: the expiratory flow from the lookup table instead of the polynomial.
void set_table_calibration(Workstation& ws, bool on);

// One chunk of `count` steps of the lookup table's random search against the loaded consultation; false
// when the search has ended.
bool search_flow_table(Workstation& ws, calibration::FlowTableSearch& search, std::int64_t count);

// The lookup-table editor's fills from the working set ("Read Settings Coefficients into Lookup Table") and
// from the loaded consultation's coefficients ("Read test/cal file coefficients into lookup table").
void read_working_set_into_tables(Workstation& ws);
void read_session_coefficients_into_tables(Workstation& ws);

}  // namespace spiro::workstation
