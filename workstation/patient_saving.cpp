#include "workstation/patient_saving.h"

#include <system_error>
#include <vector>

#include "calibration/calibration_state.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/file_identity.h"
#include "core/settings_record.h"
#include "core/trimmed_text.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "device/serial_number.h"
#include "patients/consultation_index.h"
#include "patients/consultation_list.h"
#include "patients/consultation_name.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "patients/practice_import.h"
#include "platform/cp1252.h"
#include "testing/testing_state.h"
#include "workstation/consultation_recall.h"
#include "workstation/main_window_flags.h"
#include "workstation/patient_rename.h"
#include "workstation/unsaved_tests.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace patients;

namespace {

// A newly chosen picture (while `photo_loaded` is 1) in place of the consultation's own.
void use_chosen_photo(const PatientFields& fields, core::ConsultationWriteInputs& inputs) {
    inputs.patient_picture = fields.chosen_picture;
    inputs.patient_picture_length = fields.chosen_picture_length;
    inputs.photo_file_name = fields.photo_file_name_loaded;
}

namespace fs = std::filesystem;

// What a consultation written under `target` may replace: the file this workstation last read or wrote, when
// the name leads to it (by that name, or by another name of that file); otherwise nothing.
core::PublishRule rewrite_rule(const core::FileOnDisk& on_disk, const fs::path& target,
                               const std::function<void()>& before_publish) {
    core::PublishRule rule;
    rule.before_publish = before_publish;
    rule.how = core::Publish::no_replace;
    if (!on_disk.identity.known()) return rule;
    const std::optional<core::FileIdentity> now = core::identity_of(target);
    if (on_disk.path == target || (now && *now == on_disk.identity)) {
        rule.how = core::Publish::replace_known;
        rule.expected = on_disk.identity;
    }
    return rule;
}

// The message for a consultation write that was not published (Windows-1252, naming the file).
std::string not_published_text(const core::PublishResult& result, const fs::path& file) {
    switch (result.outcome) {
        case core::PublishOutcome::name_taken:
            return platform::path_text(file) + " exists and is another consultation. Nothing was saved.";
        case core::PublishOutcome::file_changed:
            return platform::path_text(file) +
                   " was saved by another workstation after this workstation read it. Nothing was saved; "
                   "that workstation's version is kept.";
        default:
            return result.error;
    }
}

// A consultation written whose folder could not be flushed is saved: the user is told so, and not asked to
// save it again.
void warn_if_unflushed(SaveContext& c, const core::PublishResult& result) {
    if (result.outcome == core::PublishOutcome::published_unflushed) c.messages.warning(result.error);
}

void mode_after_save(SaveContext& c, core::WorkMode work_mode) {
    c.ws.core->store.work_mode = work_mode;
    c.ws.testing->test_type_changed = 0;
    if (c.hooks.show_mode) c.hooks.show_mode();
}

bool refused_in_limited_mode(SaveContext& c) {
    if (c.ws.core->limited_mode != 1) return false;
    c.messages.warning(kLimitedModeText);
    return true;
}

void remember_patient(PatientsState& state, const core::ses& s) {
    state.selected_last_name = s.last_name;
    state.selected_first_name = s.first_name;
    state.selected_patient_key = s.patient_key;
}

// Rebuilds the patient list, selects the remembered patient and builds its consultation list. `saved` says
// what was written before (Windows-1252), so that a list that cannot be built is not taken for a failed save.
void rebuild_and_select(SaveContext& c, const std::string& saved) {
    PatientsState& state = c.ws.patients;
    state.window_starts_new = 0;  // the window holds the patient just saved
    const RebuildResult rebuilt = rebuild(database_folder(c.ws), c.time, state);
    if (const std::string message = rebuilt.message(); !message.empty())
        c.messages.error((saved.empty() ? std::string() : saved + " ") +
                         "The patient list could not be brought up to date: " + message);
    state.patient_list_index = state.patient_list.empty() ? -1 : state.remembered_position;
    state.patient_index = state.patient_list_index;
    const SessionsResult sessions = rebuild_sessions(c.ws, c.hooks);
    if (!sessions.error.empty()) c.messages.error(sessions.error);
    if (sessions.recall && !sessions.recall->ok()) c.messages.error(sessions.recall->message);
}

}  // namespace

patients::PatientFields& SaveContext::fields() const {
    return ws.patients->edited;
}

std::string serial_number_text(const device::DeviceSerial& serial) {
    // No serial read (no spirometer since start-up): no text, rather than two NUL characters and a zero.
    bool any = false;
    for (std::uint8_t b : serial.device_serial_bytes) any = any || b != 0;
    return any ? device::find_new_cumbra_serial(serial.device_serial_bytes) : std::string();
}

core::ConsultationWriteInputs consultation_write_inputs(const Workstation& ws, const PatientFields& fields,
                                                        bool recalled_without_new_tests) {
    core::ConsultationWriteInputs in;
    in.doctor = ws.settings->doctor;
    in.phone = ws.settings->phone;
    in.operator_name = ws.settings->operator_name;
    in.import_operator = ws.patients->import_operator;
    in.calibrated_date = ws.settings->calibrated_date;
    in.checked_date = ws.settings->checked_date;
    in.serial_date = ws.settings->serial_date;
    in.unit_type = ws.settings->unit_type;
    in.exp_use_extrapolation = ws.calibration->exp_use_extrapolation;
    in.insp_use_extrapolation = ws.calibration->insp_use_extrapolation;
    in.command_line_mode = ws.core->command_line.command_line_mode == 1;
    in.serial_number_text = serial_number_text(ws.device->memory.serial);
    in.recalled_without_new_tests = recalled_without_new_tests;
    in.patient_background = fields.background;
    in.manual_report = fields.manual_report;
    in.patient_picture = fields.patient_picture;
    in.patient_picture_length = fields.patient_picture_length;
    in.photo_file_name = fields.photo_file_name;
    in.cal_session_exp = ws.calibration->cal_session_exp;
    in.cal_session_insp = ws.calibration->cal_session_insp;
    return in;
}

void take_read_result(const core::ConsultationReadResult& read, patients::PatientFields& fields) {
    fields.header_bytes = read.ok() ? read.header_bytes : std::vector<std::uint8_t>{};
    fields.patient_picture = read.patient_picture;
    fields.patient_picture_length = read.patient_picture_length;
    fields.photo_file_name = read.photo_file_name;
    if (read.patient_background) fields.background = *read.patient_background;
    if (read.manual_report) fields.manual_report = *read.manual_report;
}

bool refuse_measure_outside_limits(SaveContext& c) {
    const std::optional<patients::MeasureRefusal> refusal =
        patients::measure_outside_limits(c.fields(), c.fields().unit_type, c.ws.texts);
    if (!refusal) return false;
    // The box first, so that the message stands over the value it names.
    if (c.focus_measure) c.focus_measure(refusal->measure);
    c.messages.warning(refusal->message);
    return true;
}

bool refuse_unread_number(SaveContext& c) {
    const std::optional<patients::NumberRefusal> refusal =
        patients::unread_number_refusal(c.fields(), c.ws.texts);
    if (!refusal) return false;
    if (refusal->measure) {
        // As a value outside the limits: the box first, so that the message stands over the value it names.
        if (c.focus_measure) c.focus_measure(*refusal->measure);
        c.messages.warning(refusal->message);
    } else {
        c.messages.error(refusal->message);
    }
    return true;
}

bool save_patient(SaveContext& c) {
    Workstation& ws = c.ws;
    const DatabaseFolder folder = database_folder(ws);
    if (auto error = core::ensure_private_folder(folder.tests_folder)) {
        c.messages.error(*error + ". Nothing was saved.");
        return false;
    }
    core::ses& s = ws.session;
    // The boxes are read in the units they were filled in, whatever the settings' units became since.
    take_for_save_patient(c.fields(), c.fields().unit_type, ws.texts, s);
    const platform::LocalDateTime now = c.time.local_now();
    s.test_year = s.consult_year = static_cast<std::uint16_t>(now.year);
    s.test_month = s.consult_month = static_cast<std::uint16_t>(now.month);
    s.test_day = s.consult_day = static_cast<std::uint16_t>(now.day);
    s.consult_hour = static_cast<std::uint16_t>(now.hour);
    s.consult_minute = static_cast<std::uint16_t>(now.minute);
    s.consult_second = static_cast<std::uint16_t>(now.second);
    s.site_tag = folder.site_tag;
    s.patient_key = patient_key(s);
    const BuiltPath built = consultation_path(folder.tests_folder, s, folder.site_tag, folder.months);
    if (!built.ok()) {
        c.messages.error(built.error);
        return false;
    }
    ws.core->store.consultation_path = built.path.string();
    if (core::entry_exists(built.path)) {
        c.messages.warning(platform::path_text(built.path) + " " + ws.texts->txt_exists_try_again);
        return false;
    }
    const core::ConsultationWriteInputs inputs = consultation_write_inputs(ws, c.fields(), false);
    // Published only under a free name: another workstation saving the same patient in the same second has
    // taken it when the check above passed for both, and its file is kept.
    const core::PublishRule rule{core::Publish::no_replace, {}, c.before_publish};
    const core::PublishResult written =
        core::publish_consultation_file(folder.tests_folder, built.path, s, ws.core->store, inputs, {}, rule);
    if (written.outcome == core::PublishOutcome::name_taken) {
        c.messages.warning(platform::path_text(built.path) + " " + ws.texts->txt_exists_try_again);
        return false;
    }
    if (!written.in_place()) {
        c.messages.error(written.error);
        return false;
    }
    warn_if_unflushed(c, written);
    ws.core->store.current_consultation = built.path.string();
    c.fields().header_bytes.clear();  // the file holds exactly the store now
    mode_after_save(c, core::WorkMode::testing);
    return true;
}

bool edit_consultation(SaveContext& c, bool recalled_without_new_tests) {
    Workstation& ws = c.ws;
    const DatabaseFolder folder = database_folder(ws);
    core::ses& s = ws.session;
    take_for_edit_consultation(c.fields(), c.fields().unit_type, ws.texts,
                               ws.patients->keep_consultation_reference == 0, s);
    s.site_tag = folder.site_tag;
    s.patient_key = patient_key(s);
    const BuiltPath built = consultation_path(folder.tests_folder, s, folder.site_tag, folder.months);
    if (!built.ok()) {
        c.messages.error(built.error);
        return false;
    }
    const BuiltPath results =
        consultation_file_name(settings_folder_path(ws.settings->reports_folder, ws.core->data_folder), s,
                               folder.site_tag, folder.months);
    ws.patients->consultation_file_name = results.ok() ? results.path.string() : std::string();

    const fs::path current(ws.core->store.consultation_path);
    if (core::entry_exists(built.path) && !(built.path == current || core::same_file(built.path, current))) {
        c.messages.error(platform::path_text(built.path) +
                         " exists and is another consultation. Nothing was saved.");
        return false;
    }
    // A tests folder removed since start-up is made again, private like the first.
    if (auto error = core::ensure_private_folder(folder.tests_folder)) {
        c.messages.error(*error + ". Nothing was saved.");
        return false;
    }
    ws.core->store.consultation_path = built.path.string();
    core::ConsultationWriteInputs inputs =
        consultation_write_inputs(ws, c.fields(), recalled_without_new_tests);
    if (ws.patients->photo_loaded == 1) use_chosen_photo(c.fields(), inputs);
    const core::PublishRule rule =
        rewrite_rule(ws.core->store.consultation_on_disk, built.path, c.before_publish);
    const core::PublishResult published = core::publish_consultation_file(
        folder.tests_folder, built.path, s, ws.core->store, inputs, c.fields().header_bytes, rule);
    if (!published.in_place()) {
        ws.core->store.consultation_path = current.string();
        c.messages.error(not_published_text(published, built.path));
        return false;
    }
    warn_if_unflushed(c, published);
    ws.core->store.current_consultation = built.path.string();
    if (auto problem = update_index_record(folder, c.time, ws.patients->listed, built.path)) {
        c.messages.error(platform::path_text(built.path) +
                         " was saved, but its entry in the consultation index was not updated: " + *problem);
    }
    mode_after_save(c, core::WorkMode::recall);
    return true;
}

bool save_button(SaveContext& c) {
    if (refused_in_limited_mode(c)) return false;
    if (core::trimmed(c.fields().last_name).empty() && core::trimmed(c.fields().first_name).empty()) {
        c.messages.warning(kNamelessPatientText);
        return false;
    }
    if (refuse_unread_number(c)) return false;
    if (refuse_measure_outside_limits(c)) return false;
    Workstation& ws = c.ws;
    PatientsState& state = ws.patients;
    state.keep_consultation_reference = 1;
    if (c.weather_reset) c.weather_reset();
    state.company_filter = ws.texts->txt_all;
    if (clamp_birth_date_for_save(c.fields()))
        c.messages.show(platform::MessageKind::Information, ws.texts->txt_invalid_date,
                        platform::Buttons::Ok);
    // The rewrite reads each consultation into the test store and then recalls the newest: tests recorded
    // and not yet saved are held and put back, for the toolbar's Save to write them as it always does.
    std::optional<UnsavedTests> unsaved =
        ws.core->store.patient_selected == 1 ? hold_unsaved_tests(ws) : std::nullopt;
    const std::uint8_t session_loaded = ws.core->session_loaded;
    ws.core->session_loaded = 0;
    predicted_overlay_off(ws);
    if (c.remove_predicted_outline) c.remove_predicted_outline();

    if (ws.core->store.patient_selected == 1) {
        const RewriteOutcome outcome = rewrite_patient(c);
        if (outcome == RewriteOutcome::refused) {
            if (unsaved) ws.core->session_loaded = session_loaded;
            return false;
        }
        const bool rewritten = outcome == RewriteOutcome::written;
        remember_patient(state, ws.session);
        // A failed rewrite has said what was saved.
        rebuild_and_select(
            c, rewritten ? "The patient's consultations were saved with the new patient data." : "");
        if (unsaved)
            put_back_after_patient_rewrite(c, std::move(*unsaved), state.keep_consultation_reference == 0);
        if (rewritten) {
            state.patient_saved = 1;
            state.patient_data_saved = 1;
        }
        state.trends_built = 0;
        return rewritten;
    }

    make_patient_key(c.fields(), ws.settings->site_tag, ws.session);
    if (const std::optional<int> found = find_duplicate_patient(state, ws.session)) {
        if (ws.core->command_line.param_command == "import" && c.import_into_existing) {
            c.import_into_existing(*found);
            return true;
        }
        c.messages.warning(ws.texts->txt_patient_exists_enter_new);
        return false;
    }
    if (!save_patient(c)) return false;
    remember_patient(state, ws.session);
    state.patient_saved = 1;
    state.patient_data_saved = 1;
    rebuild_and_select(c, platform::path_text(ws.core->store.current_consultation) + " was saved.");
    ws.core->store.patient_selected = 1;
    return true;
}

bool save_consultation_button(SaveContext& c) {
    if (refused_in_limited_mode(c)) return false;
    Workstation& ws = c.ws;
    ws.patients->keep_consultation_reference = 0;
    if (c.fields().ethnicity_index == 1 && ws.session->reference == "ECCS")
        c.messages.information(kEccs10AdviceText);
    if (ws.core->store.patient_selected != 1) {
        c.messages.warning(ws.texts->txt_no_patients_selected);
        return false;
    }
    if (refuse_unread_number(c)) return false;
    if (refuse_measure_outside_limits(c)) return false;
    // Recorded tests not yet saved by the toolbar's Save are held: this save writes the consultation's
    // particulars into its file as stored, without them, and they stay in testing with Save enabled for the
    // toolbar's Save, which writes them with the results file and the report pages. No file holds a recorded
    // test whose results file and pages were not written.
    std::optional<UnsavedTests> held = hold_unsaved_tests(ws);
    if (held && !load_stored_consultation_of(c, *held)) return false;
    ws.session->smoking = static_cast<std::uint8_t>(std::max(0, c.fields().smoking_index));
    const bool saved = edit_consultation(c, !c.fields().header_bytes.empty());
    if (held) put_back_after_consultation_save(c, std::move(*held), saved, true);
    if (!saved) return false;
    ws.patients->trends_built = 0;
    ws.patients->patient_data_saved = 1;
    if (c.weather_reset) c.weather_reset();
    if (held) mode_after_save(c, core::WorkMode::testing);
    return true;
}

}  // namespace spiro::workstation
