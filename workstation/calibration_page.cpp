/*
 * Handlers of the Calibration page, all working on the shared Workstation. Each handler first
 * checks what it needs (an attached spirometer through `device_present`, an answer from
 * `messages_`), then acts in one of three ways. It starts a run through `start_run`, which sets
 * the calibration state, mode and toolbar. It reads or writes the device's coefficient sets
 * through the memory that `hooks_.memory` gives, choosing the routine by hardware generation, or
 * uses the files when there is no device mode or it is the Ver5 generation. Or it loads a stored
 * run file as a recall. Window updates go through the optional hooks in `hooks_`.
 */
#include "workstation/calibration_page.h"

#include <chrono>

#include "calibration/calibration_file.h"
#include "calibration/curve_quality.h"
#include "calibration/full_calibration.h"
#include "calibration/run_names.h"
#include "calibration/working_set.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/hardware_generation.h"
#include "core/number_text.h"
#include "core/program_caption.h"
#include "core/settings_codes.h"
#include "core/toolbar_state.h"
#include "core/ui_texts.h"
#include "device/calibration_transfer.h"
#include "device/device_calibration_sets.h"
#include "device/device_state.h"
#include "patients/patients_state.h"
#include "platform/cp1252.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "testing/toolbar_texts.h"
#include "workstation/calibration_mode.h"
#include "workstation/consultation_recall.h"
#include "workstation/hook_call.h"
#include "workstation/patient_window_actions.h"
#include "workstation/recording_workflow.h"
#include "workstation/settings_loading.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace {

// The pause given to the device memory after a read or write before the next operation.
constexpr std::chrono::milliseconds kSetWait{40};
// A `device_status` value that, on its own, skips the EEPROM write in `restore`; together with
// `device_status2 == kRadioBaseLink` it selects the radio path in `calibrated_label_click`.
constexpr std::uint8_t kStatusReport = 0xC8;
constexpr std::uint8_t kRadioBaseLink = 0xB1;
using core::kRecalculateOff;
using core::kRecalculateOn;

// The eight values the group shows of a set: e1..e5, i1..i3.
std::array<double, 8> shown_values(const calibration::CoefficientSet& set) {
    // Row order is the group's row order: rows 0..4 are e1..e5 from `exp`, rows 5..7 are i1..i3
    // from `ins`.
    return {set.exp[0], set.exp[1], set.exp[2], set.exp[3], set.exp[4], set.ins[0], set.ins[1], set.ins[2]};
}

// Only the `taken` outcome counts as a successful read; every other outcome is treated as a failed
// read.
bool taken(device::CalibrationRead read) {
    return read == device::CalibrationRead::taken;
}

// A patient's tests recorded in testing that the toolbar's Save has not saved (the Patient button's
// question), also one ended and waiting for Accept.
bool patient_tests_unsaved(const Workstation& ws) {
    // Only testing mode can hold a patient's unsaved tests; recall and calibration modes never
    // ask.
    if (ws.core->store.work_mode != core::WorkMode::testing || ws.testing->tests_saved) return false;
    return ws.session->test_count > 0 || ws.testing->awaiting_accept == 1;
}

// The toolbar of a recalled run: Start, End, Clear, Accept, Reject, Save, Pre/Post and the manoeuvre
// button grey, the Pre look.
void recall_toolbar(core::ToolbarState& bar) {
    // Every recording and saving button is greyed, and the Pre look is forced because the run has
    // no Post tests to toggle to.
    bar.start_enabled = bar.end_test_enabled = bar.clear_enabled = 0;
    bar.accept_enabled = bar.reject_enabled = bar.save_enabled = 0;
    bar.pre_post_enabled = bar.fvc_enabled = 0;
    bar.post_look = 0;
}

}  // namespace

// Each of the 8 rows is formatted as fixed text of width 15 with 10 decimals. In device mode the
// first two columns show the normal and factory sets, and a general-format memo line is added per
// row, so 8 lines. Otherwise the File columns both show the factory text and `memo_lines` stays
// empty.
CoefficientGroup coefficient_group(const Workstation& ws) {
    CoefficientGroup group;
    const auto normal = shown_values(device::normal_set(ws.device));
    const auto factory = shown_values(device::factory_set(ws.device));
    // Device mode means `no_device_mode == 0`; any other value shows the File columns.
    const bool device_mode = ws.device->link.no_device_mode == 0;
    for (std::size_t row = 0; row < 8; ++row) {
        const std::string normal_text = core::format_fixed(normal[row], 15, 10);
        const std::string factory_text = core::format_fixed(factory[row], 15, 10);
        if (device_mode) {
            group.cells[row] = {normal_text, factory_text, kNoCoefficient, kNoCoefficient};
            group.memo_lines.push_back(core::format_general(normal[row]));
        } else {
            group.cells[row] = {kNoCoefficient, kNoCoefficient, factory_text, factory_text};
        }
    }
    return group;
}

CalibrationPage::CalibrationPage(Workstation& ws, platform::Messages& messages, platform::TimeService& time)
    : ws_(ws), messages_(messages), time_(time) {}

// Only the exact value 1 counts as attached.
bool CalibrationPage::device_attached() const {
    return ws_.device->link.device_present == 1;
}

void CalibrationPage::plug_in_warning() {
    messages_.warning(ws_.texts->txt_make_sure_spirometer_plugged_in);
}

// The text goes both into the status bar state, as non-blue text3, and to the main window's hook.
void CalibrationPage::status(const std::string& text) {
    ws_.device->link.status_bar.static_text3 = text;
    ws_.device->link.status_bar.static_text3_blue = 0;
    call(hooks_.status_text, text);
}

// The hook replaces the default save; without it the settings are saved as the user's save with
// the command-line mode and import operator taken from the current state. Any error text is shown,
// not returned.
void CalibrationPage::save_settings() {
    std::optional<std::string> error;
    if (hooks_.save_settings) {
        error = hooks_.save_settings();
    } else {
        core::SettingsEnvironment env;
        env.command_line_mode = ws_.core->command_line.command_line_mode;
        env.import_operator = ws_.patients->import_operator;
        error = workstation::save_settings(ws_, env, core::SettingsSaver::user);
    }
    if (error) messages_.error(*error);
}

// The main window in a calibration mode, ready for the operator's first Start.
void CalibrationPage::start_run(bool full) {
    // A full run sets the full stroke count and resets the coefficient count to its default; a
    // quick run sets only its own stroke count and keeps the coefficient count it had.
    calibration::CalibrationState& cal = ws_.calibration;
    cal.cal_strokes = full ? kFullCalibrationStrokes : kQuickCalibrationStrokes;
    if (full) cal.coef_count = calibration::kDefaultCoefficientCount;
    call(hooks_.main_caption,
         core::program_caption(ws_.core->brand_name, ws_.texts->txt_spirometer, ws_.core->version_text));
    if (full) messages_.information(kCalibrationInProgress);
    call(hooks_.reset_graphs);
    // The store's patient is gone, and the run's save writes the run's names into the store: the patient
    // window opens with no patient.
    patient_window_starts_new(ws_);
    // From here the store holds syringe strokes: no predicted values, no BTPS when they are read again.
    ws_.core->store.calibration_replay = 1;
    // Nothing is pressed for the new run before its operator's first Start, whatever a run before left.
    clear_stroke_automation(ws_);
    // The mode is set only after the patient window and stroke flags are reset, so `show_mode`
    // names the new run.
    ws_.core->store.work_mode = full ? core::WorkMode::full_calibration : core::WorkMode::quick_calibration;
    call(hooks_.show_mode);
    testing::TestingState& t = ws_.testing;
    t.toolbar.save_hint = ws_.texts->txt_calibrate_and_save;
    t.toolbar.start_enabled = t.toolbar.end_test_enabled = t.toolbar.clear_enabled = 1;
    t.toolbar.pre_post_enabled = 0;
    // Nothing of the store before is accepted into the run or saved as it: a patient's ended test that
    // waited for Accept is gone with the store.
    t.toolbar.accept_enabled = t.toolbar.reject_enabled = t.toolbar.save_enabled = 0;
    call(hooks_.toolbar_changed);
    call(hooks_.close_settings);
    // Acquisition flags for a run about to record: no test is running or finished, acquisition is
    // on, and a pending application close is cancelled.
    t.test_running = 0;
    ws_.core->app_closing = 0;
    t.acquiring = 1;
    t.test_finished = 0;
}

// The question is asked only when unsaved patient tests exist; No returns false and the caller
// changes nothing.
bool CalibrationPage::patient_tests_may_go() {
    return !patient_tests_unsaved(ws_) ||
           messages_.ask_yes_no(platform::MessageKind::Warning, ws_.texts->txt_current_test_not_saved + "?");
}

// Unlike the quick check, the question comes before the plug-in test, and only when a device is
// attached. Without a device, nothing is asked and the plug-in warning ends the call at the second
// test.
void CalibrationPage::calibrate() {
    // The run replaces the test store: No to the question changes nothing, the device's set included.
    if (device_attached() && !patient_tests_may_go()) return;
    device::DeviceState& d = ws_.device;
    if (d.link.no_device_mode == 0 && device_attached()) {
        // A device set far from any sensor's curve is reset to the built-in set before it is calibrated.
        const calibration::CoefficientSet normal = device::normal_set(d);
        // Only the expiratory coefficients' curve variation is checked. When it deviates, the
        // in-memory normal set becomes the default calibration and is then written to the device
        // when memory is available.
        if (calibration::curve_deviates(calibration::curve_variation(normal.exp))) {
            messages_.information(kCalibrationDeviates);
            device::put_stored_coefficients(d.normal_ecoef, d.normal_icoef, calibration::default_calibration);
            if (device::CalibrationMemory* memory = hooks_.memory ? hooks_.memory() : nullptr) {
                // Nine-byte devices take the normal set alone; 65-byte devices also take the
                // default calibration climate. For any other generation, the reset stays only in
                // memory.
                if (core::is_nine_byte_generation(d.link.hardware_version)) {
                    device::write_normal_calibration(*memory, d);
                } else if (d.link.hardware_version == core::kSixtyFiveByteGeneration) {
                    device::ee_write_normal_calibration(*memory, d);
                    device::set_calibration_climate(d, device::kDefaultCalibrationClimate);
                    device::ee_write_calibration_climate(*memory, d);
                }
            }
        }
    }
    if (!device_attached()) {
        plug_in_warning();
        return;
    }
    start_run(true);
}

// Here the plug-in test comes first, so without a device no question is asked.
void CalibrationPage::quick_calibration() {
    if (!device_attached()) {
        plug_in_warning();
        return;
    }
    if (!patient_tests_may_go()) return;
    start_run(false);
}

void CalibrationPage::advanced() {
    if (!device_attached()) {
        plug_in_warning();
        return;
    }
    device::DeviceState& d = ws_.device;
    calibration::CalibrationState& cal = ws_.calibration;
    // With no device, or on the Ver5 generation, the viewer shows the reference set held in the
    // calibration state.
    if (d.link.no_device_mode == 1 || d.link.hardware_version == core::kVer5Generation) {
        calibration::CoefficientSet reference;
        for (int k = 0; k < calibration::kStoredCoefficients; ++k) {
            reference.exp[k] = cal.ref_ecoef[k];
            reference.ins[k] = cal.ref_icoef[k];
        }
        calibration::set_working_set(cal, reference);
        call(hooks_.show_curve_viewer);
    }
    if (d.link.no_device_mode == 0) {
        // On a 65-byte device the normal set is read again from EEPROM, and only a read that was
        // taken counts. Other generations rely on `normal_set_from_device`, which a device write
        // sets.
        bool normal_is_the_devices = d.normal_set_from_device == 1;
        if (d.link.hardware_version == core::kSixtyFiveByteGeneration) {
            device::CalibrationMemory* memory = hooks_.memory ? hooks_.memory() : nullptr;
            normal_is_the_devices =
                memory != nullptr && taken(device::ee_read_normal_calibration(*memory, d));
            // The climate is read whenever memory exists, even when the normal-set read failed.
            if (memory != nullptr) device::ee_read_calibration_climate(*memory, d);
        }
        // A set the device did not give is never taken as the working set.
        if (normal_is_the_devices) calibration::set_working_set(cal, device::normal_set(d));
        call(hooks_.show_curve_viewer);
    }
}

void CalibrationPage::default_button() {
    if (!messages_.ask_yes_no(platform::MessageKind::Warning,
                              ws_.texts->txt_restore_default_settings_calibration + "?")) {
        return;
    }
    // The default button stamps the dates with the Default text, while the hidden click stamps
    // today's date.
    restore(ws_.texts->txt_default);
}

void CalibrationPage::tips_picture_click() {
    // The count is never reset here. Clicks 1 and 2 do nothing, and every click from the third on
    // asks the question.
    restore_click_count_ += 1;
    if (restore_click_count_ < kRestoreClicks) return;
    if (!messages_.ask_yes_no(platform::MessageKind::Warning,
                              ws_.texts->txt_restore_default_settings_calibration + "?")) {
        return;
    }
    restore(calibration::calibration_date_text(time_.local_now()));
}

void CalibrationPage::restore(const std::string& date_text) {
    device::DeviceState& d = ws_.device;
    core::sett& s = ws_.settings;
    const std::uint8_t version = d.link.hardware_version;
    // The file branch loads the default calibration file from the data folder and shows each
    // message it returns. It then saves the calibration, and every date setting becomes the
    // Default text.
    if (d.link.no_device_mode == 1 || version == core::kVer5Generation) {
        for (const std::string& message : calibration::load_default_calibration(
                 calibration::find_default_calibration_file(ws_.core->data_folder), ws_.core->data_folder,
                 ws_.calibration)) {
            messages_.error(message);
        }
        if (auto error = calibration::save_calibration(ws_.core->data_folder, ws_.calibration))
            messages_.error(*error);
        s.calibrated_date_text = s.calibrated_date = s.checked_date = ws_.texts->txt_default;
        save_settings();
    } else if (device_attached()) {
        device::CalibrationMemory* memory = hooks_.memory ? hooks_.memory() : nullptr;
        bool read = false;
        if (memory != nullptr) {
            // Nine-byte devices read the factory set, pause, then read the normal set. Only the
            // factory read decides `read`.
            if (core::is_nine_byte_generation(version)) {
                read = taken(device::read_factory_calibration(*memory, d));
                memory->wait(kSetWait);
                device::read_normal_calibration(*memory, d);
            } else if (version == core::kSixtyFiveByteGeneration) {
                read = taken(device::ee_read_factory_calibration(*memory, d));
            }
        }
        // Pending window events are processed before the outcome is shown.
        time_.process_events();
        if (!read) {
            // The factory set is copied into the normal set and written back: never from a failed read.
            messages_.error("The spirometer's factory calibration could not be read. Nothing was changed.");
        } else {
            // Both the checked and calibrated dates, and their texts, take `date_text`.
            s.checked_date = s.calibrated_date = s.checked_date_text = s.calibrated_date_text = date_text;
            const calibration::CoefficientSet factory = device::factory_set(d);
            device::put_stored_coefficients(d.normal_ecoef, d.normal_icoef, factory);
            calibration::set_working_set(ws_.calibration, factory);
            // Nine-byte devices always get the normal set written. 65-byte devices get the normal
            // set and default climate only when `device_status` is not `kStatusReport`. `memory`
            // is not null here, because `read` can only be true after a read through it.
            if (core::is_nine_byte_generation(version)) {
                device::write_normal_calibration(*memory, d);
            } else if (d.link.device_status != kStatusReport) {
                device::ee_write_normal_calibration(*memory, d);
                device::set_calibration_climate(d, device::kDefaultCalibrationClimate);
                device::ee_write_calibration_climate(*memory, d);
            }
            memory->wait(kSetWait);
            save_settings();
            status(ws_.texts->txt_calibration_written_to_hardware + "...");
        }
    } else {
        plug_in_warning();
    }
    // Reached in every branch, the plug-in warning included, so the page always shows the settings
    // and sets as they now stand.
    call(hooks_.reload_page);
}

void CalibrationPage::view_calibrations(bool recalculate_checked) {
    core::sett& s = ws_.settings;
    // The recalculate choice is stored before the dialog, so it is kept even when the dialog is
    // cancelled or no regular file is chosen.
    s.recalculate = recalculate_checked ? kRecalculateOn : kRecalculateOff;
    if (!hooks_.choose_run_file) return;
    const auto chosen = hooks_.choose_run_file(platform::cp1252_to_utf8(s.calibrations_folder));
    if (!chosen || chosen->empty()) return;
    const std::filesystem::path file(*chosen);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    // The run replaces the test store: No to the question leaves everything as it was.
    if (!patient_tests_may_go()) return;

    core::StoreState& store = ws_.core->store;
    // A run in progress ends here, with the sequencer's pending presses; an ended test waiting for Accept
    // is dropped with the store it was recorded into.
    clear_stroke_automation(ws_);
    // The pending Accept is dropped before the session is cleared, so no test from the old store
    // can be accepted into the run.
    ws_.testing->awaiting_accept = 0;
    store.current_consultation = file.string();
    core::clear_session(ws_.session, store,
                        core::PatientDefaults{ws_.texts->txt_0_per_day, ws_.texts->txt_caucasian});
    ws_.report->report_patient_session = 0;
    store.calibration_replay = 1;
    // The run is replayed with calibration only when recalculate is on.
    ws_.core->session_has_calibration = s.recalculate == kRecalculateOn ? 1 : 0;
    // The run file's names are no patient's: the patient window opens with no patient, and nothing the main
    // window showed of the consultation before (its caption, curves, thumbnails, values) stays beside the
    // run.
    patient_window_starts_new(ws_);
    store.patient_selected = 0;
    call(hooks_.hide_patient_window);
    call(hooks_.clear_displays);
    call(hooks_.main_caption,
         core::program_caption(ws_.core->brand_name, ws_.texts->txt_spirometer, ws_.core->version_text));
    const core::ConsultationReadResult read = load_consultation(file, ws_);
    if (read.outcome != core::ConsultationReadOutcome::read) messages_.error(read.message);

    store.show_new_tests = 1;
    ws_.testing->show_all_tests = 1;
    // The count is capped at `kMaxTests`, and each test owns two slots. Slot 1 is test 1's
    // expiratory curve, slot 2 its inspiratory curve, and slot 3 test 2's expiratory curve.
    const int tests = std::min(ws_.session->test_count, core::kMaxTests);
    for (int i = 0; i < 2 * tests; ++i) store.curve_shown[static_cast<std::size_t>(i)] = 1;
    call(hooks_.update_showed_graphs);
    for (int slot = 1; slot <= core::kCurveShownSlots; ++slot) {
        if (store.curve_shown[static_cast<std::size_t>(slot - 1)] != 1) continue;
        const int test = (slot - 1) / 2 + 1;
        const core::test_record& t = ws_.session->test(test);
        // Post tests are drawn fuchsia; other tests are blue when colours are inverted, otherwise
        // aqua.
        const std::uint32_t colour = t.post == 1                      ? kColourFuchsia
                                     : ws_.core->colour_inverted == 1 ? kColourBlue
                                                                      : kColourAqua;
        call(hooks_.draw_best_curve, test, slot % 2 == 1 ? t.best_exp_curve : t.best_ins_curve, colour);
    }
    // The run file becomes the consultation path, so later actions refer to the viewed run.
    store.consultation_path = store.current_consultation;
    store.post_mode = 0;
    // The mode is set to recall last, after loading and drawing, and the header and toolbar are
    // then redrawn from it.
    store.work_mode = core::WorkMode::recall;
    // A recall of the run from whatever state it was pressed in: nothing can be recorded into it, cleared
    // from it or saved as a patient's tests, and the header names the recall and the run's manoeuvre.
    recall_toolbar(ws_.testing->toolbar);
    call(hooks_.show_mode);
    call(hooks_.toolbar_changed);
    call(hooks_.refresh_values);
}

void CalibrationPage::help() {
    call(hooks_.show_tips);
}

void CalibrationPage::shape_click() {
    // Without a device it returns silently with no plug-in warning, and without memory nothing is
    // written after the Yes.
    if (!device_attached()) return;
    if (!messages_.ask_yes_no(platform::MessageKind::Confirmation, kDefaultAllCoefficients)) return;
    if (device::CalibrationMemory* memory = hooks_.memory ? hooks_.memory() : nullptr)
        device::write_absolute_calibration(*memory, ws_.device, ws_.device->link.hardware_version);
}

void CalibrationPage::calibrated_label_click() {
    device::DeviceState& d = ws_.device;
    // Device mode with an attached spirometer is required; otherwise the click does nothing.
    if (d.link.no_device_mode != 0 || !device_attached()) return;
    if (!messages_.ask_yes_no(platform::MessageKind::Confirmation,
                              ws_.texts->txt_copy_normal_to_factory + "?"))
        return;
    device::CalibrationMemory* memory = hooks_.memory ? hooks_.memory() : nullptr;
    if (memory == nullptr) return;
    const std::uint8_t version = d.link.hardware_version;
    const bool radio = d.link.device_status == kStatusReport && d.link.device_status2 == kRadioBaseLink;
    bool read = false;
    // The normal set is read fresh before copying, so a stale in-memory set is never copied.
    // Nine-byte devices also read the factory set, but only the normal read decides. 65-byte
    // devices read EEPROM when `device_status` is 0, or radio when the radio link is reported. Any
    // other state leaves `read` false.
    if (core::is_nine_byte_generation(version)) {
        device::read_factory_calibration(*memory, d);
        read = taken(device::read_normal_calibration(*memory, d));
    } else if (version == core::kSixtyFiveByteGeneration && d.link.device_status == 0) {
        read = taken(device::ee_read_normal_calibration(*memory, d));
    } else if (version == core::kSixtyFiveByteGeneration && radio) {
        read = taken(device::rf_read_normal_calibration(*memory, d));
    }
    if (!read) {
        messages_.error("The spirometer's normal calibration could not be read. Nothing was changed.");
        return;
    }
    // Only reached after a taken read, so the else branch below is only ever reached for a 65-byte
    // device.
    device::copy_normal_to_factory(d);
    if (core::is_nine_byte_generation(version)) {
        device::write_factory_calibration(*memory, d);
    } else {
        device::ee_write_factory_calibration(*memory, d);
        if (radio) device::rf_write_factory_calibration(*memory, d);
    }
    status(ws_.texts->txt_calibration_written_to_hardware + "...");
}

void CalibrationPage::checked_label_click() {
    device::DeviceState& d = ws_.device;
    if (d.link.no_device_mode != 0 || !device_attached()) return;
    if (!messages_.ask_yes_no(platform::MessageKind::Confirmation,
                              ws_.texts->txt_set_factory_and_normal_defaults + "?")) {
        return;
    }
    // Both in-memory sets become the default before the memory check. Without memory, the state
    // holds defaults that were never written to the device.
    device::set_both_device_sets(d, calibration::default_calibration);
    device::CalibrationMemory* memory = hooks_.memory ? hooks_.memory() : nullptr;
    if (memory == nullptr) return;
    // Nine-byte devices write both sets and pause; 65-byte devices also write the default climate.
    // Other generations write nothing.
    if (core::is_nine_byte_generation(d.link.hardware_version)) {
        device::write_factory_calibration(*memory, d);
        device::write_normal_calibration(*memory, d);
        memory->wait(kSetWait);
    } else if (d.link.hardware_version == core::kSixtyFiveByteGeneration) {
        device::ee_write_factory_calibration(*memory, d);
        device::ee_write_normal_calibration(*memory, d);
        device::set_calibration_climate(d, device::kDefaultCalibrationClimate);
        device::ee_write_calibration_climate(*memory, d);
    }
}

}  // namespace spiro::workstation
