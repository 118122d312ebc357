#include "workstation/lifecycle.h"

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/ui_texts.h"
#include "platform/locale_info.h"
#include "testing/testing_state.h"
#include "workstation/left_over_files.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

Lifecycle::Lifecycle(Workstation& workstation, platform::Messages& messages, platform::TimeService& time,
                     LifecycleFiles files, LifecycleWindows& windows)
    : ws_(workstation), messages_(messages), time_(time), files_(std::move(files)), windows_(windows) {}

void Lifecycle::report(const std::optional<std::string>& error) {
    if (error) messages_.error(*error);
}

void Lifecycle::report(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) messages_.error(message);
}

void Lifecycle::set_start_values() {
    core::CoreState& core = ws_.core;
    const platform::LocaleCountry country = platform::locale_country();
    core.locale_country_code = country.dialling_code;
    core.locale_country_name = country.name;
    core.version_text = SPIRO_VERSION_TEXT;
    core.brand_name = "Orvo";

    core::StoreState& store = core.store;
    store.test_type = core::TestType::fvc;
    store.show_new_tests = 1;
    for (core::test_record& test : ws_.session->tests) test.post = 0;
    store.curve_shown.fill(0);
    store.post_mode = 0;
}

void Lifecycle::create(const std::filesystem::path& data_folder, const std::vector<std::string>& arguments) {
    platform::use_decimal_point();
    set_start_values();
    read_command_line(arguments, ws_.core);
    // The Exit button only for a program a practice system started with parameters.
    ws_.testing->toolbar.exit_shown = ws_.core->command_line.command_line_mode;

    // The data folder plays the part of the program folder: settings, calibration files and the default
    // tests, calibrations and reports folders live there. Its read-only attributes are left alone.
    ws_.core->data_folder = data_folder;
    report(core::ensure_private_folder(data_folder));
    time_.process_events();

    if (files_.load_settings) report(files_.load_settings());
    if (files_.load_service_settings) report(files_.load_service_settings());
    // Temporary files of writes killed before their rename (copies of patient data among them). One that
    // cannot be removed stays for the repair to report; start-up is not held up by it.
    remove_left_over_temporaries(ws_);
    // A patient's rename that a kill stopped half-way is finished or undone before any list is shown.
    report(settle_stopped_rename(ws_, time_));

    windows_.start_device_timer();
    time_.process_events();
    windows_.apply_window_state();

    if (files_.load_calibrations) report(files_.load_calibrations());

    ws_.session->test_count = 0;
    ws_.session->next_test = 1;
    ws_.core->store.apply_btps = 1;
    ws_.core->store.work_mode = core::WorkMode::recall;
    ws_.core->store.patient_selected = 0;

    if (files_.load_language_file) report(files_.load_language_file());
}

void Lifecycle::first_show() {
    windows_.apply_captions();
    if (files_.load_calibrations) report(files_.load_calibrations());
}

void Lifecycle::activate() {
    windows_.start_command_line_timer();
}

bool Lifecycle::close() {
    if (windows_.remember_positions()) windows_.store_window_positions();
    // The settings are saved before any question, so they are kept even when closing is then refused.
    if (files_.save_settings) report(files_.save_settings());
    ws_.core->app_closing = 0;

    const core::WorkMode mode = ws_.core->store.work_mode;
    std::string question;
    if (mode == core::WorkMode::testing) question = ws_.texts->txt_tests_not_saved_exit + "?";
    if (mode == core::WorkMode::full_calibration || mode == core::WorkMode::quick_calibration)
        question = ws_.texts->txt_calibration_not_saved_exit + "?";
    if (!question.empty() && !messages_.ask_yes_no(platform::MessageKind::Warning, question)) return false;

    ws_.core->app_closing = 1;
    windows_.stop_for_exit();
    time_.sleep(platform::Milliseconds(5));
    time_.process_events();
    return true;
}

}  // namespace spiro::workstation
