/*
 * Operations behind the calibration viewer, all working on the shared Workstation's calibration,
 * device, core and session state. They build the curve viewer's inputs, refit the working
 * coefficient set from the calvals file, read and write the spirometer's calibration through
 * command memory, run the full calibration computation and re-analyse the loaded consultation.
 * device_to_buffer fills coef_buffer, which buffer_to_device later writes out, so the buffer only
 * carries what the last fill or edit put there.
 */
#include "workstation/calibration_viewer_operations.h"

#include <algorithm>

#include "calibration/calibration_state.h"
#include "calibration/calvals_file.h"
#include "calibration/flow_lookup_table.h"
#include "calibration/full_calibration.h"
#include "calibration/refit.h"
#include "calibration/working_set.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/hardware_generation.h"
#include "core/settings_codes.h"
#include "core/settings_record.h"
#include "device/calibration_transfer.h"
#include "device/command_calibration_memory.h"
#include "device/device_calibration_sets.h"
#include "device/device_state.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "workstation/calibration_run.h"
#include "workstation/consultation_recall.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace {
// The sample rate assumed when the device link reports 0.
constexpr std::int32_t kDefaultSampleRate = 335;
}  // namespace

// Overrides the calibration state's sample rate and climate values with the device's. A link rate
// of 0 is written back as 335 first, so later readers of the link also see 335.
calibration::CurveViewerInputs curve_viewer_inputs(Workstation& ws) {
    calibration::CurveViewerInputs in = calibration::curve_viewer_inputs(ws.calibration);
    if (ws.device->link.device_sample_rate == 0) ws.device->link.device_sample_rate = kDefaultSampleRate;
    in.sample_rate = ws.device->link.device_sample_rate;
    in.cal_pressure = ws.device->cal_pressure;
    in.cal_temp = ws.device->cal_temp;
    in.cal_humidity = ws.device->cal_humidity;
    return in;
}

// A count outside 1..kMaxCoefficients goes straight to refit_calibration; within that range the
// calvals file is read first, and a read error resets the working set and returns that error
// instead of refitting.
std::optional<std::string> refit_working_set(Workstation& ws, int coef_count) {
    using namespace calibration;
    CalibrationState& cal = ws.calibration;
    if (coef_count >= 1 && coef_count <= kMaxCoefficients) {
        // The file is checked first, in the layout the refit reads: one that cannot be read leaves the
        // refit's starting point (the reference set) in the working set, as the refit's first step does.
        const int layout = coef_count > kFiveFeatures ? kExtendedLayout : cal.extended_calibration;
        // Copies, so this trial read leaves the state's stroke tables as they were.
        StrokeFeatureTable exp = cal.cal_stroke_exp;
        StrokeFeatureTable ins = cal.cal_stroke_insp;
        if (auto error = read_calvals_file(ws.core->data_folder / kCalvalsReadName, layout, exp, ins)) {
            cal.extended_calibration = layout;
            // Resets at least kStoredCoefficients entries per direction even when coef_count is
            // smaller, and stores the tried layout in extended_calibration.
            for (int k = 1; k <= std::max(coef_count, kStoredCoefficients); ++k) {
                working_coefficient(cal, Direction::expiratory, k) =
                    cal.ref_ecoef[static_cast<std::size_t>(k - 1)];
                working_coefficient(cal, Direction::inspiratory, k) =
                    cal.ref_icoef[static_cast<std::size_t>(k - 1)];
            }
            return error;
        }
    }
    return refit_calibration(ws.core->data_folder, coef_count, cal);
}

// Only the sixty-five-byte hardware generation is read; any other returns no message and changes
// nothing. A normal read that is not taken leaves the working set unchanged. The climate is read
// after the set, and its result is not checked.
std::optional<std::string> reread_device_calibration(Workstation& ws, device::DeviceCommands& commands) {
    if (ws.device->link.hardware_version != core::kSixtyFiveByteGeneration) return std::nullopt;
    device::CommandCalibrationMemory memory(commands);
    if (device::ee_read_normal_calibration(memory, ws.device) != device::CalibrationRead::taken) {
        return "The spirometer's calibration could not be read; the working calibration is unchanged.";
    }
    calibration::set_working_set(ws.calibration, device::normal_set(ws.device));
    device::ee_read_calibration_climate(memory, ws.device);
    return std::nullopt;
}

// Expiratory coefficient k lands at slot k and inspiratory coefficient k at slot
// kStoredCoefficients + k, so the buffer holds both directions back to back.
void device_to_buffer(Workstation& ws) {
    const calibration::CoefficientSet set = calibration::working_set(ws.calibration);
    for (int k = 0; k < calibration::kStoredCoefficients; ++k) {
        ws.calibration->coef_buffer[static_cast<std::size_t>(k)] = set.exp[static_cast<std::size_t>(k)];
        ws.calibration->coef_buffer[static_cast<std::size_t>(calibration::kStoredCoefficients + k)] =
            set.ins[static_cast<std::size_t>(k)];
    }
}

// An all-zero buffer is never written and gives false. True only says the write was issued;
// nothing here reports whether the spirometer accepted it.
bool buffer_to_device(Workstation& ws, device::DeviceCommands& commands) {
    const auto& buffer = ws.calibration->coef_buffer;
    if (std::all_of(buffer.begin(), buffer.end(), [](double c) { return c == 0.0; })) return false;
    device::CommandCalibrationMemory memory(commands);
    device::write_copy_calibration(memory, ws.device, buffer, ws.device->link.hardware_version);
    return true;
}

// Writes only when device_present is exactly 1 and the operator answers yes; false means nothing
// was sent. The working set goes out as an absolute override in the current extended layout.
bool write_calibration_to_device_default(Workstation& ws, device::DeviceCommands& commands,
                                         platform::Messages& messages) {
    if (ws.device->link.device_present != 1) return false;
    if (!messages.ask_yes_no(platform::MessageKind::Confirmation, "Default all calibration coefficients? "))
        return false;
    device::CommandCalibrationMemory memory(commands);
    device::write_absolute_calibration_override(memory, ws.device, calibration::working_set(ws.calibration),
                                                ws.device->link.hardware_version,
                                                ws.calibration->extended_calibration);
    return true;
}

// A quick check, or a fit that produced no outcome, gives an empty list.
std::vector<std::string> run_calibration_computation(Workstation& ws) {
    const CalibrationComputation computed = calibration_computation(ws);
    return computed.full ? computed.full->messages : std::vector<std::string>{};
}

// Forces full_calibration mode and the full stroke count so the computation takes the full-fit
// path whatever mode was active; the mode stays set afterwards.
std::vector<std::string> recalibrate(Workstation& ws) {
    ws.core->store.work_mode = core::WorkMode::full_calibration;
    ws.calibration->cal_strokes = calibration::kCalibrationStrokes;
    return run_calibration_computation(ws);
}

Reanalysis reanalyse_loaded_consultation(Workstation& ws) {
    core::StoreState& store = ws.core->store;
    // A path shorter than two characters counts as no consultation loaded.
    if (store.current_consultation.size() < 2) return {false, kNoConsultationLoaded};
    // The session is cleared before loading, so a failed load leaves it empty with
    // calibration_replay already set.
    core::clear_session(ws.session, store, core::patient_defaults(ws.texts));
    ws.report->report_patient_session = 0;
    store.calibration_replay = 1;
    ws.core->session_has_calibration = ws.settings->recalculate == core::kRecalculateOn ? 1 : 0;
    const std::filesystem::path file = store.current_consultation;
    const core::ConsultationReadResult read = load_consultation(file, ws);
    if (!read.ok()) return {false, read.message};
    // The test count is clamped to 0..kMaxTests; test n shows slots 2n-2 and 2n-1, e.g. test 3
    // shows slots 4 and 5.
    const int tests = std::clamp(ws.session->test_count, 0, core::kMaxTests);
    for (int n = 1; n <= tests; ++n) {
        store.curve_shown[static_cast<std::size_t>(2 * n - 2)] = 1;
        store.curve_shown[static_cast<std::size_t>(2 * n - 1)] = 1;
    }
    store.consultation_path = store.current_consultation;
    ws.report->print_from_patients = 0;
    store.post_mode = 0;
    store.work_mode = core::WorkMode::recall;
    core::derive_age_and_bmi(ws.session);
    return {true, {}};
}

ReanalysisRisk reanalysis_risk(const Workstation& ws) {
    // A running test is reported ahead of unsaved strokes.
    if (ws.testing->test_running == 1) return ReanalysisRisk::test_running;
    // Calibration runs record strokes too; they are unsaved until the calibration Save stores them.
    const core::WorkMode mode = ws.core->store.work_mode;
    const bool recording = mode == core::WorkMode::testing || mode == core::WorkMode::full_calibration ||
                           mode == core::WorkMode::quick_calibration;
    if (recording && ws.session->test_count > 0 && ws.testing->tests_saved != 1)
        return ReanalysisRisk::unsaved_tests;
    return ReanalysisRisk::none;
}

// Only the expiratory working coefficients feed the tables.
void read_working_set_into_tables(Workstation& ws) {
    using calibration::Direction;
    calibration::read_coefficients_into_tables(
        ws.calibration, calibration::working_coefficients(ws.calibration, Direction::expiratory));
}

void read_session_coefficients_into_tables(Workstation& ws) {
    calibration::read_coefficients_into_tables(ws.calibration, ws.session->exp_coef);
}

// Leaves inspiratory extrapolation as it is, unlike set_extrapolation.
void set_expiratory_extrapolation(Workstation& ws, bool on) {
    ws.calibration->exp_use_extrapolation = on ? 1 : 0;
}

void set_extrapolation(Workstation& ws, bool on) {
    ws.calibration->exp_use_extrapolation = on ? 1 : 0;
    ws.calibration->insp_use_extrapolation = on ? 1 : 0;
}

// Only turns the segments on; nothing here turns them off.
void show_flow_segments(Workstation& ws) {
    ws.calibration->show_flow_segments = 1;
}

void set_table_calibration(Workstation& ws, bool on) {
    ws.calibration->use_table_calibration = on ? 1 : 0;
}

// The search gets both the flow table and its backup; its result is returned unchanged.
bool search_flow_table(Workstation& ws, calibration::FlowTableSearch& search, std::int64_t count) {
    calibration::CalibrationState& cal = ws.calibration;
    return search.run(cal.flow_table, cal.flow_table_backup, ws.session, count);
}

}  // namespace spiro::workstation
