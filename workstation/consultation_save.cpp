#include "workstation/consultation_save.h"

#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/hardware_generation.h"
#include "core/motion_channels.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "device/serial_number.h"
#include "patients/field_rules.h"
#include "patients/patient_fields.h"
#include "patients/patients_state.h"
#include "platform/cp1252.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "workstation/edited_patient.h"
#include "workstation/hook_call.h"
#include "workstation/save_finishing.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

std::pair<std::filesystem::path, std::filesystem::path> results_paths(const Workstation& ws) {
    const core::CommandLine& line = ws.core->command_line;
    if (line.command_line_mode != 1) return {ws.patients->consultation_file_name, {}};
    return {line.param_results_file, line.param_flag_file};
}

std::string bronchodilator_text(const patients::PatientFields& fields) {
    const std::vector<std::string> items = patients::bronchodilator_items();
    if (fields.bronchodilator_index < 0 || fields.bronchodilator_index >= static_cast<int>(items.size()))
        return {};
    return items[static_cast<std::size_t>(fields.bronchodilator_index)];
}

void refresh_serial(const device::DeviceLinkState& link, device::CommandLink& spirometer,
                    device::DeviceCommands& commands) {
    if (link.device_present != 1 || link.no_device_mode != 0) return;
    spirometer.flush_input_queue();
    if (core::is_nine_byte_generation(link.hardware_version)) {
        // A reply that did not come leaves the text short; the connect negotiation asks again then too.
        commands.get_serial();
        if (device::serial_text_missing(commands.memory().serial.device_serial_hex)) commands.get_serial();
    } else if (link.hardware_version == core::kSixtyFiveByteGeneration) {
        device::ee_get_serial(commands.memory());
    }
}

TestSaveResult save_tests(SaveContext& c, const TestSaveHooks& hooks) {
    Workstation& ws = c.ws;
    TestSaveResult result;
    call(hooks.refresh_serial);
    call(hooks.status_line, ws.texts->txt_saving_to_file + "...");
    const core::WorkMode mode = ws.core->store.work_mode;
    if ((mode == core::WorkMode::full_calibration || mode == core::WorkMode::quick_calibration) &&
        ws.testing->calibration_analysed == 0)
        call(hooks.calibration_save);
    if (ws.core->store.work_mode != core::WorkMode::testing) return result;

    core::ses& s = ws.session;
    if (s.test_count == 0) {
        c.messages.warning(ws.texts->txt_no_tests_to_save);
        result.outcome = TestSaveOutcome::no_tests;
        return result;
    }
    // The consultation takes the number boxes of the patient being edited: a box holding text that it could
    // not hold as its value (no whole number, or one outside its range) is refused as the patient window's
    // saves refuse it, nothing written and the tests kept.
    if (const auto refusal = patients::unread_number_refusal(c.fields(), ws.texts)) {
        call(hooks.status_line, refusal->message);
        refuse_unread_number(c);
        result.outcome = TestSaveOutcome::refused;
        return result;
    }
    // The consultation takes the height and weight boxes of the patient being edited: a value outside the
    // limits the arrows keep (typed in the patient window, which was then closed without saving) is refused
    // as the patient window's saves refuse it. Nothing is written and the tests stay for the next Save; the
    // status line says why in place of "Saving to file...".
    if (const auto refusal = patients::measure_outside_limits(c.fields(), c.fields().unit_type, ws.texts)) {
        call(hooks.status_line, refusal->message);
        refuse_measure_outside_limits(c);
        result.outcome = TestSaveOutcome::refused;
        return result;
    }
    // A new consultation records whether its tests carry the motion channels. Its coefficients and
    // calibration climate stay those that Start copied: the tests were converted with them.
    if (ws.core->session_loaded == 0)
        s.channel_flag = core::motion_channel_flag(ws.device->link.radio_device == 1);
    if (!edit_consultation(c, false)) {
        result.outcome = TestSaveOutcome::write_failed;
        return result;
    }
    result.outcome = TestSaveOutcome::saved;
    ws.patients->trends_built = 0;  // the saved tests change the patient's trend
    result.consultation = ws.core->store.current_consultation;
    finishing_block(ws.testing->toolbar);
    // The stored consultation's post-bronchodilator tests are written: it is no longer open for more, so
    // the patient window's close leaves the program in recall until Allow Post opens it again.
    ws.core->session_loaded = 0;
    ws.report->report_patient_session = 1;

    const auto [results_file, flag_file] = results_paths(ws);
    result.results_file = results_file;
    result.flag_file = flag_file;
    patients::ResultsInputs inputs;
    inputs.test_type = ws.core->store.test_type;
    inputs.work_mode = ws.core->store.work_mode;
    inputs.bronchodilator_text = bronchodilator_text(c.fields());
    inputs.manual_report = c.fields().manual_report;
    inputs.shown_consultation = ws.core->store.current_consultation;
    const auto lines = patients::build_results_lines(s, ws.settings, ws.predicted, inputs, ws.texts);
    const patients::KeptFolders kept = patients::kept_folders(ws.core->data_folder, ws.settings);
    // Without a command line the results file goes to the reports folder, made again (private) when it is
    // missing; the page files follow it there. A practice system's folders are its own.
    std::optional<std::string> error;
    if (ws.core->command_line.command_line_mode != 1 && !results_file.empty())
        error = core::ensure_private_folder(results_file.parent_path());
    if (!error) error = patients::write_results_files(results_file, flag_file, lines, kept);
    if (error) {
        c.messages.error(platform::path_text(result.consultation) +
                         " was saved. The results file for the practice system was not written: " + *error);
    } else {
        result.results_written = !results_file.empty();
    }
    // The consultation holds the patient being edited as it stands: nothing of it is unsaved.
    mark_patient_shown(ws);
    call(hooks.show_report);
    ws.testing->tests_saved = true;  // the main window's tests
    return result;
}

}  // namespace spiro::workstation
