#include "workstation/calibration_run.h"

#include <chrono>
#include <string_view>
#include <system_error>

#include "calibration/calibration_file.h"
#include "calibration/calibration_state.h"
#include "calibration/run_names.h"
#include "calibration/working_set.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/decimal_compare.h"
#include "core/hardware_generation.h"
#include "core/settings_codes.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/calibration_transfer.h"
#include "device/device_calibration_sets.h"
#include "device/device_state.h"
#include "patients/consultation_name.h"
#include "patients/patients_state.h"
#include "platform/cp1252.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "testing/toolbar_texts.h"
#include "workstation/calibration_mode.h"
#include "workstation/consultation_recall.h"
#include "workstation/hook_call.h"
#include "workstation/patient_saving.h"
#include "workstation/save_finishing.h"
#include "workstation/settings_loading.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kDeviceWriteWait{50};
constexpr std::uint8_t kRadioBaseStatus = 0xC8;
constexpr std::uint8_t kRunRadioBaseLink = 0xB1;

// The first line of a message: its result, for the status text.
std::string first_line(std::string_view text) {
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

calibration::CoefficientSet session_set(const core::ses& s) {
    calibration::CoefficientSet set;
    for (int k = 0; k < calibration::kStoredCoefficients; ++k) {
        set.exp[k] = s.exp_coef[k];
        set.ins[k] = s.ins_coef[k];
    }
    return set;
}

class Save {
  public:
    explicit Save(CalibrationSaveContext& c) : c_(c), ws_(c.ws) {}
    CalibrationSaveResult run();

  private:
    void status(const std::string& text) { call(c_.hooks.status_line, text); }
    void show_mode() { call(c_.hooks.show_mode); }
    bool save_settings();
    bool write_run_file(const std::string& name, const std::string& last, const std::string& first,
                        bool day_file);
    bool store_quick_run(const std::string& file_name, const std::string& last, const std::string& first);
    bool store_calibration();
    bool write_to_device();
    void reanalyse_day_file(const fs::path& file);
    void show_report() { call(c_.hooks.show_report); }
    CalibrationSaveOutcome analysed_run();
    CalibrationSaveOutcome store_and_tell(const std::string& told);
    CalibrationSaveOutcome file_error() {
        status_ = kCalibrationFileErrorStatus;
        return CalibrationSaveOutcome::file_error;
    }
    void end_run(core::WorkMode run_mode);

    CalibrationSaveContext& c_;
    Workstation& ws_;
    CalibrationSaveResult result_;
    platform::LocalDateTime now_;
    std::string stamp_;
    std::string status_;  // the status text once the save has ended
};

// False when the settings file could not be written (its message shown).
bool Save::save_settings() {
    std::optional<std::string> error;
    if (c_.hooks.save_settings) {
        error = c_.hooks.save_settings();
    } else {
        core::SettingsEnvironment env;
        env.command_line_mode = ws_.core->command_line.command_line_mode;
        env.import_operator = ws_.patients->import_operator;
        error = workstation::save_settings(ws_, env);
    }
    if (error) c_.messages.error(*error);
    return !error;
}

// Writes the session as a run file in the calibrations folder under `name` (Windows-1252 text). Only the
// day's file may replace a file of its name.
bool Save::write_run_file(const std::string& name, const std::string& last, const std::string& first,
                          bool day_file) {
    const fs::path folder(platform::cp1252_to_utf8(ws_.settings->calibrations_folder));
    const fs::path file = folder / platform::cp1252_to_utf8(name);
    if (auto error = core::ensure_private_folder(folder)) {
        c_.messages.error(*error);
        return false;
    }
    std::error_code ec;
    if (!day_file && fs::exists(fs::symlink_status(file, ec))) {
        c_.messages.error("Cannot create " + platform::utf8_to_cp1252(file.string()) +
                          ": a file of that name exists.");
        return false;
    }
    core::ses& s = ws_.session;
    s.last_name = last;
    s.first_name = first;
    const patients::PatientFields no_patient;
    core::ConsultationWriteInputs inputs = consultation_write_inputs(ws_, no_patient, false);
    inputs.save_calibration_block = 1;
    inputs.cal_session_exp = ws_.calibration->cal_session_exp;
    inputs.cal_session_insp = ws_.calibration->cal_session_insp;
    // Only the day's file replaces its earlier version; any other run file is published under a free name.
    const core::PublishRule rule{day_file ? core::Publish::replace : core::Publish::no_replace, {}, {}};
    const core::PublishResult written =
        core::publish_consultation_file(folder, file, s, ws_.core->store, inputs, {}, rule);
    if (written.outcome == core::PublishOutcome::name_taken) {
        c_.messages.error("Cannot create " + platform::utf8_to_cp1252(file.string()) +
                          ": a file of that name exists.");
        return false;
    }
    if (!written.in_place()) {
        c_.messages.error(written.error);
        return false;
    }
    // Written, but its folder could not be flushed: the run is saved, and the message says so.
    if (written.outcome == core::PublishOutcome::published_unflushed) c_.messages.warning(written.error);
    ws_.core->store.current_consultation = file.string();
    if (!day_file) ws_.core->store.consultation_path = file.string();
    result_.run_files.push_back(file);
    return true;
}

// A quick run's own file: the check date, mode 4 for the moment of storing, the file, then the settings
// with the check date. False when the file or the settings could not be written; a run file that could not
// be written leaves the check date as it was, so that nothing names a check whose run was not kept. The
// caller shows the report once it has told the outcome.
bool Save::store_quick_run(const std::string& file_name, const std::string& last, const std::string& first) {
    const std::string checked_before = ws_.settings->checked_date;
    ws_.settings->checked_date = calibration::calibration_date_text(now_);  // the run file carries it too
    ws_.core->store.work_mode = core::WorkMode::calibration_check;
    show_mode();
    core::ToolbarState& bar = ws_.testing->toolbar;
    bar.start_enabled = bar.end_test_enabled = bar.save_enabled = bar.clear_enabled = 0;
    ws_.core->store.work_mode = core::WorkMode::recall;
    show_mode();
    if (!write_run_file(file_name, last, first, false)) {
        ws_.settings->checked_date = checked_before;
        return false;
    }
    if (!save_settings()) return false;
    finishing_block(ws_.testing->toolbar);
    ws_.testing->tests_saved = 1;
    return true;
}

// Stores the working set as the new calibration: dates, reference set, settings, calibration.cal, the
// run file, the optional re-analysis and the report. False when a file could not be written.
bool Save::store_calibration() {
    ws_.settings->calibrated_date = calibration::calibration_date_text(now_);
    calibration::copy_working_to_reference(ws_.calibration);
    if (!save_settings()) return false;
    status(ws_.texts->txt_saving_calibration_to_file + "...");
    if (auto error = calibration::save_calibration(ws_.core->data_folder, ws_.calibration)) {
        c_.messages.error(*error);
        return false;
    }
    ws_.core->store.work_mode = core::WorkMode::recall;
    show_mode();
    if (!write_run_file(calibration::calibration_file_name(stamp_), "Calibration", "Calibration", false)) {
        return false;
    }
    if (ws_.settings->recalculate == core::kRecalculateOn) {
        // The strokes were recorded without BTPS; the replay must read them the same way.
        ws_.core->store.calibration_replay = 1;
        const core::ConsultationReadResult read = load_consultation(result_.run_files.back(), ws_);
        if (read.outcome != core::ConsultationReadOutcome::read) c_.messages.error(read.message);
        testing::TestingState& t = ws_.testing;
        t.show_all_tests = t.show_all_tests == 1 ? 0 : 1;
        ws_.core->store.show_new_tests = 1;
        for (int i = 0; i < 2 * std::min(ws_.session->test_count, core::kMaxTests); ++i) {
            ws_.core->store.curve_shown[static_cast<std::size_t>(i)] = t.show_all_tests;
        }
        call(c_.hooks.redraw_stored_curves);
    }
    finishing_block(ws_.testing->toolbar);
    ws_.testing->tests_saved = 1;
    show_report();
    return true;
}

// The new calibration becomes the spirometer's normal set, written as its generation keeps it. True when
// the device accepted every write.
bool Save::write_to_device() {
    device::DeviceState& d = ws_.device;
    device::put_stored_coefficients(d.normal_ecoef, d.normal_icoef,
                                    calibration::working_set(ws_.calibration));
    status(ws_.texts->txt_writing_calibration_to_hardware + "...");
    if (c_.memory == nullptr) return false;
    device::CalibrationMemory& memory = *c_.memory;
    const std::uint8_t version = d.link.hardware_version;
    bool accepted = false;
    if (core::is_nine_byte_generation(version)) {
        accepted = device::write_normal_calibration(memory, d);
        memory.wait(kDeviceWriteWait);
    } else if (version == core::kSixtyFiveByteGeneration) {
        const bool normal = device::ee_write_normal_calibration(memory, d);
        device::set_calibration_climate(
            d, device::CalibrationClimate{ws_.settings->pressure,
                                          static_cast<std::uint8_t>(ws_.settings->room_temp),
                                          static_cast<std::uint8_t>(ws_.settings->humidity)});
        const bool climate = device::ee_write_calibration_climate(memory, d);
        bool radio_base = true;
        if (d.link.device_status == kRadioBaseStatus && d.link.device_status2 == kRunRadioBaseLink) {
            radio_base = device::rf_write_normal_calibration(memory, d);
            memory.wait(kDeviceWriteWait);
        }
        accepted = normal && climate && radio_base;
    }
    result_.device_written = accepted;
    // The normal set the device did not take is not its own: the working set keeps calibration.cal's.
    d.normal_set_from_device = accepted ? 1 : 0;
    return accepted;
}

void Save::reanalyse_day_file(const fs::path& file) {
    core::clear_session(ws_.session, ws_.core->store,
                        core::PatientDefaults{ws_.texts->txt_0_per_day, ws_.texts->txt_caucasian});
    ws_.report->report_patient_session = 0;
    ws_.core->store.calibration_replay = 1;
    ws_.core->session_has_calibration = 1;
    const core::ConsultationReadResult read = load_consultation(file, ws_);
    if (read.outcome != core::ConsultationReadOutcome::read) c_.messages.error(read.message);
    ws_.testing->show_all_tests = 1;
    ws_.core->store.show_new_tests = 1;
    for (int i = 0; i < 2 * std::min(ws_.session->test_count, core::kMaxTests); ++i) {
        ws_.core->store.curve_shown[static_cast<std::size_t>(i)] = 1;
    }
    call(c_.hooks.redraw_stored_curves);
    result_.strokes_within = strokes_within_three_percent(ws_.session);
    if (result_.strokes_within == core::kMaxTests) c_.messages.information(kCorrectlyCalibrated);
}

CalibrationSaveResult Save::run() {
    const core::WorkMode mode = ws_.core->store.work_mode;
    if ((mode != core::WorkMode::full_calibration && mode != core::WorkMode::quick_calibration) ||
        ws_.testing->calibration_analysed != 0) {
        return result_;
    }
    const bool full = mode == core::WorkMode::full_calibration;
    const std::int32_t strokes = full ? calibration::kCalibrationStrokes : calibration::kQuickStrokes;
    if (ws_.session->test_count != strokes) {
        c_.messages.warning(full ? kTenStrokesNeeded : kThreeStrokesNeeded);
        result_.outcome = CalibrationSaveOutcome::wrong_stroke_count;
        return result_;
    }
    if (!c_.messages.ask_yes_no(platform::MessageKind::Warning,
                                full ? kSaveFullQuestion : kSaveQuickQuestion)) {
        result_.outcome = CalibrationSaveOutcome::declined;
        return result_;
    }

    ws_.testing->calibration_analysed = 1;
    status(kCalculatingCalibration);
    result_.outcome = analysed_run();
    end_run(mode);
    return result_;
}

// The status text says the result. A save that stored no calibration (a refused fit, a check out of range,
// a file error, a spirometer that did not take it) keeps the run in its mode, its strokes shown and Clear
// enabled, so that they can be cleared and repeated; a stored run is over and stays in recall with the
// recording buttons disabled (workstation/calibration_mode.h).
void Save::end_run(core::WorkMode run_mode) {
    const CalibrationSaveOutcome outcome = result_.outcome;
    if (outcome == CalibrationSaveOutcome::fit_refused || outcome == CalibrationSaveOutcome::not_within ||
        outcome == CalibrationSaveOutcome::file_error || outcome == CalibrationSaveOutcome::device_refused) {
        if (keep_run_for_repeat(ws_, run_mode)) show_mode();
    } else if (leave_calibration(ws_)) {
        core::ToolbarState& bar = ws_.testing->toolbar;
        bar.clear_enabled = bar.start_enabled = bar.end_test_enabled = bar.save_enabled = 0;
        bar.accept_enabled = bar.reject_enabled = 0;
        show_mode();
    }
    status(status_);
}

// The strokes analysed and the outcome stored and told; status_ is the result in a line.
CalibrationSaveOutcome Save::analysed_run() {
    const bool full = ws_.core->store.work_mode == core::WorkMode::full_calibration;
    // The session keeps the coefficients its strokes were converted with (copied at the run's first Start);
    // the calibration climate of the device goes with them.
    core::ses& s = ws_.session;
    s.cal_pressure = ws_.device->cal_pressure;
    s.cal_temp = ws_.device->cal_temp;
    s.cal_humidity = ws_.device->cal_humidity;

    const CalibrationComputation computed = calibration_computation(ws_);
    now_ = c_.time.local_now();
    stamp_ = calibration::run_stamp(now_, patients::month_texts(ws_.texts));

    if (full) {
        for (const std::string& message : computed.full->messages) c_.messages.error(message);
        if (!computed.full->fitted) {
            // Strokes that are not whole are named by the message, whose first line says it.
            status_ = computed.full->partial_strokes.empty() ? std::string(kCalibrationNotComputedStatus)
                                                             : first_line(computed.full->messages.front());
            return CalibrationSaveOutcome::fit_refused;
        }
    } else {
        const calibration::SyringeCheck& check = *computed.quick;
        call(c_.hooks.diagnostics_labels, calibration::quick_check_labels(check));
        const calibration::QuickOutcome outcome = calibration::quick_outcome(check);
        const std::string text = calibration::quick_outcome_text(outcome);
        status_ = first_line(text);
        switch (outcome) {
            case calibration::QuickOutcome::not_within:
            case calibration::QuickOutcome::far_out_of_range:
                c_.messages.warning(text);
                return CalibrationSaveOutcome::not_within;
            // Each outcome is told only once its files are written: a write that fails says so instead.
            case calibration::QuickOutcome::already_calibrated:
                if (!store_quick_run(calibration::check_ok_file_name(stamp_), "Calthreestroke", "CheckedOK"))
                    return file_error();
                c_.messages.information(text);
                show_report();
                return CalibrationSaveOutcome::check_saved;
            case calibration::QuickOutcome::expiratory_rescaled:
                if (!store_quick_run(calibration::recal_exp_file_name(stamp_), "Calthreestrokeexp",
                                     "ReCalibrated"))
                    return file_error();
                show_report();
                return store_and_tell(text);
            case calibration::QuickOutcome::inspiratory_rescaled:
                if (!store_quick_run(calibration::recal_ins_file_name(stamp_), "Calthreestrokeins",
                                     "ReCalibrated"))
                    return file_error();
                show_report();
                return store_and_tell(text);
        }
        return file_error();
    }
    return store_and_tell({});
}

// The new calibration stored: settings, calibration.cal, the run file, then the spirometer and the day's
// file. `told` (a quick check's outcome, or nothing) is said once all of them are written, before the
// spirometer's confirmation.
CalibrationSaveOutcome Save::store_and_tell(const std::string& told) {
    const auto tell = [&] {
        if (!told.empty()) c_.messages.information(told);
    };
    if (!store_calibration()) return file_error();
    status_ = kCalibrationSavedStatus;
    const device::DeviceLinkState& link = ws_.device->link;
    if (link.no_device_mode == 0 && link.device_present == 1) {
        // A spirometer that did not take the new set holds no new calibration: nothing says it was
        // calibrated, and the run stays to be cleared and repeated. The calibration lives in calibration.cal
        // alone, which the save wrote before.
        if (!write_to_device()) {
            status_ = kCalibrationNotSavedStatus;
            c_.messages.warning(kCalibrationNotSavedToHardware);
            return CalibrationSaveOutcome::device_refused;
        }
        ws_.core->store.work_mode = core::WorkMode::recall;
        show_mode();
        const std::string day_name = calibration::day_file_name(calibration::run_day_text(now_));
        if (!write_run_file(day_name, "Calibration", "Calibration", true)) return file_error();
        tell();
        if (ws_.settings->recalculate == core::kRecalculateOn) reanalyse_day_file(result_.run_files.back());
        finishing_block(ws_.testing->toolbar);
        ws_.testing->tests_saved = 1;
        status_ = ws_.texts->txt_calibration_saved_to_hardware;
        c_.messages.show(platform::MessageKind::Confirmation, ws_.texts->txt_calibration_saved_to_hardware,
                         platform::Buttons::Ok);
    } else {
        tell();
    }
    device::LiveFeedbackState& live = ws_.device->acquisition.live;
    live.auto_exp_done = live.auto_insp_done = 0;
    ws_.core->store.work_mode = core::WorkMode::recall;
    core::ToolbarState& bar = ws_.testing->toolbar;
    bar.clear_enabled = bar.start_enabled = bar.end_test_enabled = bar.save_enabled = 0;
    bar.accept_enabled = bar.reject_enabled = 0;
    return CalibrationSaveOutcome::calibration_saved;
}

}  // namespace

std::array<double, 3> syringe_volumes(const core::ses& session, bool expiratory) {
    std::array<double, 3> volumes{};
    for (int slot = 1; slot <= calibration::kQuickStrokes; ++slot) {
        const core::test_record& test = session.test(slot);
        const std::int32_t best = expiratory ? test.best_exp_curve : test.best_ins_curve;
        if (best < 1 || best > test.curve_count) continue;
        const core::curve& segment = test.curve_at(best);
        volumes[static_cast<std::size_t>(slot - 1)] = expiratory ? segment.fvc : segment.fivc;
    }
    return volumes;
}

int strokes_within_three_percent(const core::ses& session) {
    int within = 0;
    for (int slot = 1; slot <= core::kMaxTests; ++slot) {
        const core::test_record& test = session.test(slot);
        if (test.best_exp_curve < 1 || test.best_exp_curve > test.curve_count) continue;
        const double fvc = test.curve_at(test.best_exp_curve).fvc;
        if (core::decimal_greater(fvc, kWithinLow) && core::decimal_less(fvc, kWithinHigh)) ++within;
    }
    return within;
}

CalibrationComputation calibration_computation(Workstation& ws) {
    CalibrationComputation computed;
    ws.device->acquisition.volume = 0;
    const core::WorkMode mode = ws.core->store.work_mode;
    if (mode == core::WorkMode::full_calibration) {
        computed.full = calibration::run_full_calibration(ws.session, ws.calibration, ws.core->data_folder);
    } else if (mode == core::WorkMode::quick_calibration) {
        const calibration::SyringeCheck check =
            calibration::quick_check(syringe_volumes(ws.session, true), syringe_volumes(ws.session, false));
        // Only a check that stores the new calibration changes the working set: one whose other direction
        // could not be rescaled stores nothing, and the tests after it keep the set they had.
        if (calibration::stores_calibration(calibration::quick_outcome(check))) {
            calibration::set_working_set(ws.calibration,
                                         calibration::rescaled_set(check, session_set(ws.session),
                                                                   calibration::working_set(ws.calibration)));
        }
        computed.quick = check;
    }
    return computed;
}

CalibrationSaveResult save_calibration_run(CalibrationSaveContext& c) {
    return Save(c).run();
}

}  // namespace spiro::workstation
