#include "app/shell.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/calibration_viewer_wiring.h"
#include "app/first_paint.h"
#include "app/program_application.h"
#include "app/startup_probe.h"
#include "app/window_table.h"
#include "calibration/calibration_file.h"
#include "core/core_state.h"
#include "core/language_file.h"
#include "core/program_caption.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "device/lamp_text.h"
#include "patients/patients_state.h"
#include "report/composer.h"
#include "testing/testing_state.h"
#include "testing/toolbar_texts.h"
#include "ui/calibration/calibration_curve_window.h"
#include "ui/calibration/diagnostics_window.h"
#include "ui/core/settings_window.h"
#include "ui/device/factory_window.h"
#include "ui/device/weather_station_window.h"
#include "ui/patients/export_page.h"
#include "ui/patients/integration_window.h"
#include "ui/patients/patient_window.h"
#include "ui/platform/window_fit.h"
#include "ui/platform/window_front.h"
#include "ui/predicted/interpretation_window.h"
#include "ui/report/about_window.h"
#include "ui/report/report_window.h"
#include "ui/testing/flow_monitor_window.h"
#include "ui/testing/posture_window.h"
#include "ui/testing/values_window.h"
#include "ui/testing/volume_time_window.h"
#include "workstation/edited_patient.h"
#include "workstation/main_window_flags.h"
#include "workstation/posture_store.h"
#include "workstation/session_report.h"
#include "workstation/settings_loading.h"
#include "workstation/status_texts.h"
#include "workstation/window_state.h"
#include "workstation/workstation.h"
#include "workstation/workstation_negotiation.h"

namespace spiro::app {

namespace {

// What the settings file takes from outside the settings at start-up and shut-down.
core::SettingsEnvironment settings_environment(const workstation::Workstation& ws) {
    core::SettingsEnvironment env;
    env.command_line_mode = ws.core->command_line.command_line_mode;
    // With a command line, a settings load makes the imported operator the session's operator.
    env.import_operator = ws.patients->import_operator;
    return env;
}

// The files of other subsystems that start-up and shut-down read and write.
workstation::LifecycleFiles program_files(workstation::Workstation& ws) {
    workstation::LifecycleFiles files;
    files.load_settings = [&ws] {
        return workstation::load_settings_at_start_up(ws, settings_environment(ws));
    };
    files.save_settings = [&ws] { return workstation::save_settings(ws, settings_environment(ws)); };
    files.load_service_settings = [&ws] { return workstation::load_service_settings(ws); };
    // A spirometer's own normal set replaces the file's only once the negotiation has read it.
    files.load_calibrations = [&ws] {
        return calibration::load_calibration_files(ws.core->data_folder, ws.calibration,
                                                   workstation::device_set_for_calibration_loader(ws));
    };
    files.load_language_file = [&ws] {
        return core::load_configured_language(ws.texts, ws.core->data_folder, ws.settings->language).error;
    };
    return files;
}

}  // namespace

Shell::Shell(workstation::Workstation& workstation, platform::Messages& messages, platform::TimeService& time,
             ShellOptions options, std::function<void()> on_exit)
    : ws_(workstation),
      messages_(messages),
      context_{workstation, messages, time},
      options_(std::move(options)),
      on_exit_(std::move(on_exit)),
      lifecycle_(workstation, messages, time, program_files(workstation), *this) {
    // An error that escapes a window handler is shown in the program's error box (ProgramApplication).
    ProgramApplication::report_errors_to(&messages_);
}

Shell::~Shell() {
    ProgramApplication::report_errors_to(nullptr);
    // The workflow uses the device side, which uses the main window's timer and status bar: they go first.
    workflow_.reset();
    // The device side uses the main window's timer and status bar, so it goes first; the flow monitor no
    // longer presses its buttons.
    if (auto* monitor = windows_by_class_.find<testing::FlowMonitorWindow>()) monitor->set_buttons(nullptr);
    if (auto* diagnostics = windows_by_class_.find<calibration::DiagnosticsWindow>())
        diagnostics->attach_devices(nullptr);
    if (auto* viewer = windows_by_class_.find<calibration::CalibrationCurveWindow>())
        viewer->attach_devices(nullptr);
    if (auto* posture = windows_by_class_.find<testing::PostureWindow>()) posture->on_store_up(nullptr);
    devices_.reset();
    // No window is made while the others go.
    windows_by_class_.set_maker(nullptr);
    // Windows go in the reverse order of their creation, the main window last.
    while (!windows_.empty()) windows_.pop_back();
}

void Shell::start() {
    windows_by_class_.set_maker([this](const QMetaObject& meta) -> QWidget* {
        const WindowEntry* entry = find_window_entry(meta);
        return entry != nullptr ? create_window(*entry) : nullptr;
    });
    create_window(window_table().front());
    connect_devices();
    // The windows that must exist are made once the main window is on the screen; the probe reads its clock
    // first.
    after_first_paint(main_window_->paint_box(), [this] {
        const StartupProbe probe = startup_probe_wanted();
        if (probe != StartupProbe::off) write_startup_probe_line();
        if (probe == StartupProbe::report_and_quit) QCoreApplication::quit();
        complete_start();
    });
    if (maximised_) {
        main_window_->show_maximised([this] {
            return available_area_ ? available_area_(*main_window_)
                                   : platform::available_area_of(*main_window_);
        });
    } else {
        main_window_->show();
    }
    // Over the main window, not before it.
    devices_->report_setup_error();
}

void Shell::complete_start() {
    devices_->start();
    create_resident_windows();
}

void Shell::create_resident_windows() {
    window<core::SettingsWindow>();
    window<patients::PatientWindow>();
    window<calibration::DiagnosticsWindow>();
    window<report::AboutWindow>();
}

QWidget* Shell::create_window(const WindowEntry& entry) {
    std::unique_ptr<QWidget> window = entry.create(context_);
    window->setObjectName(QString::fromUtf8(entry.form.data(), static_cast<qsizetype>(entry.form.size())));
    creation_log_.emplace_back(entry.form);
    QWidget* created = window.get();
    windows_.push_back(std::move(window));
    // In the set before it is wired: a window its wiring makes may look it up.
    windows_by_class_.add(*created);
    if (auto* main_window = qobject_cast<testing::MainWindow*>(created)) {
        main_window_ = main_window;
        connect_main_window();
    } else {
        connect_window(*created, entry);
    }
    return created;
}

void Shell::connect_main_window() {
    main_window_->on_first_show([this] { lifecycle_.first_show(); });
    main_window_->on_activate([this] { lifecycle_.activate(); });
    main_window_->on_close_request([this] { return close_requested(); });
    QObject::connect(&main_window_->command_line_timer(), &QTimer::timeout, [this] { command_line_tick(); });
    // Until the composite window exists, the main graph's picture of it waits in the graph and its caption
    // here (connect_composite_window).
    testing::MainGraphHooks& graph = main_window_->main_graph().hooks();
    graph.composite_changed = [] {};
    graph.composite_area_changed = [](const QRect&) {};
    graph.value_lists_changed = [] {};
    graph.composite_caption = [this](const std::string& caption) { composite_caption_ = caption; };
    lifecycle_.create(options_.data_folder, options_.arguments);
    platform::keep_inside_screen(*main_window_, available_area_);
}

void Shell::connect_window(QWidget& created, const WindowEntry& entry) {
    place_window(created, entry.position_slot);
    if (auto* composite = qobject_cast<testing::VolumeTimeWindow*>(&created))
        connect_composite_window(*composite);
    if (auto* comment = qobject_cast<predicted::InterpretationWindow*>(&created))
        connect_interpretation_window(*comment);
    if (auto* report_window = qobject_cast<report::ReportWindow*>(&created))
        connect_report_window(*report_window);
    // The settings window fills and stores the diagnostics window's decay-cutoff edits.
    if (auto* settings = qobject_cast<core::SettingsWindow*>(&created))
        settings->set_decay_cutoff_edits(window<calibration::DiagnosticsWindow>());
    if (auto* patient_window = qobject_cast<patients::PatientWindow*>(&created)) {
        connect_patient_window();
        // The Export page's Print runs the batch report with the page's criteria.
        patient_window->export_page().set_print(
            [this] { report::start_batch(*window<report::ReportWindow>()); });
    }
    // "Test language.txt" changes every text: the main window takes its texts again, as at its first show.
    if (auto* integration = qobject_cast<patients::IntegrationWindow*>(&created))
        integration->on_language_loaded([this] { apply_main_window_texts(); });
    if (devices_) connect_to_devices(created);
}

void Shell::connect_composite_window(testing::VolumeTimeWindow& composite) {
    testing::MainGraph& graph = main_window_->main_graph();
    composite.connect_graph(graph);
    if (!composite_caption_.empty()) graph.hooks().composite_caption(composite_caption_);
    graph.hooks().value_lists_changed();
}

patients::PatientWindow& Shell::patient_window() {
    return *window<patients::PatientWindow>();
}

// The interpretation window keeps its manual report in step with the patient window's memo.
void Shell::connect_interpretation_window(predicted::InterpretationWindow& comment) {
    predicted::ManualReportMemo memo;
    memo.text = [this] { return ws_.patients->edited.manual_report; };
    memo.set_text = [this](const std::string& text) {
        workstation::take_manual_report(ws_, text);
        if (auto* patients = windows_by_class_.find<patients::PatientWindow>())
            patients->show_manual_report();
    };
    memo.mark_unsaved = [this] { workstation::mark_patient_data_unsaved(ws_); };
    comment.set_manual_report_memo(std::move(memo));
}

// The report prints the consultation's own photo and manual report, which the patient being edited holds;
// the batch report takes the Export page's criteria and shows its progress there.
void Shell::connect_report_window(report::ReportWindow& report_window) {
    report_window.set_consultation_extras([this] {
        const patients::PatientFields& patient = ws_.patients->edited;
        return std::pair{workstation::report_photo(patient.photo_file_name, patient.patient_picture,
                                                   patient.patient_picture_length),
                         patient.manual_report};
    });
    report_window.set_batch_link(
        {[this] { return patient_window().export_page().criteria(); },
         [this](const std::filesystem::path& file) { patient_window().export_page().show_status(file); }});
}

void Shell::connect_patient_window() {
    patients::MainWindowLink link;
    link.set_caption = [this](const std::string& caption) { main_window_->set_caption(caption); };
    link.toolbar_changed = [this] {
        if (workflow_) workflow_->show_toolbar();
    };
    // Allow Post presses the Pre/Post button: the recalled consultation takes post-bronchodilator tests.
    link.press_pre_post = [this] {
        if (workflow_) workflow_->press(core::ToolbarButton::pre_post);
    };
    link.enable_manual_report = [this] {
        if (auto* comment = window<predicted::InterpretationWindow>()) comment->enable_manual_report();
    };
    link.show_mode = [this] {
        if (workflow_) workflow_->workflow().show_mode();
    };
    // A new consultation starts with empty graphs: the previous patient's curves must not stay on screen.
    link.clear_displays = [this] {
        main_window_->main_graph().clear_all();
        main_window_->main_graph().clear_vol_time();
    };
    link.remove_predicted_outline = [this] { main_window_->main_graph().remove_predicted_graph(); };
    link.close_report = [this] {
        if (QWidget* report_window = windows_by_class_.find<report::ReportWindow>()) report_window->close();
    };
    link.refresh_values = [this] {
        // A values window never made shows the numbers when it is first shown.
        if (auto* values = windows_by_class_.find<testing::ValuesWindow>()) values->show_numbers();
    };
    link.redraw_composite = [this] {
        if (ws_.testing->vt_window_shown == 1) main_window_->main_graph().redraw_composite();
    };
    link.show_recalled_tests = [this] { main_window_->main_graph().show_recalled_tests(); };
    // The header through the main graph's hook, which draws it whenever the graph is cleared as well.
    link.show_mode = [this] {
        if (const auto& show_mode = main_window_->main_graph().hooks().show_mode) show_mode();
        if (workflow_) workflow_->show_toolbar();
    };
    // The Trends page's Print presses the main window's Print, which composes the trend report.
    link.press_print = [this] {
        if (workflow_) workflow_->press(core::ToolbarButton::print);
    };
    patient_window().set_main_window_link(std::move(link));
}

void Shell::connect_devices() {
    devices_ = std::make_unique<DeviceWiring>(ws_, messages_, context_.time, options_.simulator,
                                              main_window_->device_timer(), main_window_->status_bar_view(),
                                              *this, main_window_->main_graph());
    workflow_ = std::make_unique<WorkflowWiring>(ws_, messages_, context_.time, *devices_, *main_window_,
                                                 windows_by_class_,
                                                 [this] { window<report::AboutWindow>()->open_from_menu(); });
    // Windows made before the device side existed (during start-up) take their links to it now.
    const std::size_t made = windows_.size();  // a window these links make is linked as it is made
    for (std::size_t i = 1; i < made; ++i) connect_to_devices(*windows_[i]);
}

// A window's links to the device side and to the windows beside it that go through it.
void Shell::connect_to_devices(QWidget& created) {
    if (auto* monitor = qobject_cast<testing::FlowMonitorWindow*>(&created))
        monitor->set_buttons(&devices_->buttons());
    if (auto* diagnostics = qobject_cast<calibration::DiagnosticsWindow*>(&created)) {
        diagnostics->attach_devices(&devices_->commands());
        devices_->memo().set_view(
            diagnostics, [diagnostics](std::string_view text) { diagnostics->show_sample_rate(text); });
    }
    connect_calibration_viewer(created, windows_by_class_, *main_window_, ws_, devices_->commands());
    if (auto* factory = qobject_cast<device::FactoryWindow*>(&created)) {
        factory->set_memory(&devices_->calibration_memory());
        factory->on_written([this] { window<core::SettingsWindow>()->update_display(); });
    }
    if (auto* settings = qobject_cast<core::SettingsWindow*>(&created)) connect_settings_window(*settings);
    if (auto* posture = qobject_cast<testing::PostureWindow*>(&created)) {
        posture->on_store_up(
            [this] { workstation::store_up_orientation(ws_, devices_->commands(), context_.time); });
    }
}

void Shell::show_service_window(device::ServiceWindow service_window) {
    QWidget* shown = nullptr;
    switch (service_window) {
        case device::ServiceWindow::flow_monitor:
            shown = window<testing::FlowMonitorWindow>();
            break;
        case device::ServiceWindow::diagnostics:
            shown = window<calibration::DiagnosticsWindow>();
            break;
        case device::ServiceWindow::weather_gauges:
            shown = window<device::WeatherStationWindow>();
            break;
        case device::ServiceWindow::none:
            break;
    }
    if (shown != nullptr) shown->show();
}

void Shell::show_about() {
    window<report::AboutWindow>()->show_automatically();
}

std::optional<std::string> Shell::save_settings() {
    return workstation::save_settings(ws_, settings_environment(ws_));
}

std::optional<std::string> Shell::save_settings_as_user() {
    return workstation::save_settings(ws_, settings_environment(ws_), core::SettingsSaver::user);
}

void Shell::show_weather_gauges(const device::GaugeValues& values) {
    auto* gauges = windows_by_class_.find<device::WeatherStationWindow>();
    if (gauges != nullptr && gauges->isVisible()) gauges->show_values(values);
}

void Shell::flow_monitor_report(const device::RingSlot& slot) {
    // A monitor never made runs no monitoring.
    if (auto* monitor = windows_by_class_.find<testing::FlowMonitorWindow>()) monitor->report(slot);
}

QWidget* Shell::created_window(std::string_view form) const {
    for (std::size_t i = 0; i < creation_log_.size(); ++i) {
        if (creation_log_[i] == form) return windows_[i].get();
    }
    return nullptr;
}

QWidget* Shell::window(std::string_view form) {
    if (QWidget* created = created_window(form)) return created;
    const WindowEntry* entry = find_window_entry(form);
    return entry != nullptr ? create_window(*entry) : nullptr;
}

void Shell::place_window(QWidget& window, int slot) {
    if (slot >= 0 && slot < core::kWindowSlotCount) {
        window.move(ws_.core->window_left[static_cast<std::size_t>(slot)],
                    ws_.core->window_top[static_cast<std::size_t>(slot)]);
    }
    platform::keep_inside_screen(window, available_area_);
    // A window that opens while one that stays on top (the patient window) is shown opens in front of it.
    platform::keep_in_front(window);
}

void Shell::start_device_timer() {
    main_window_->device_timer().start();
}

void Shell::apply_window_state() {
    maximised_ = ws_.settings->fit_to_screen == 1;
}

void Shell::apply_captions() {
    main_window_->set_caption(
        core::program_caption(ws_.core->brand_name, ws_.texts->txt_spirometer, ws_.core->version_text));
    apply_main_window_texts();
}

void Shell::apply_main_window_texts() {
    const core::UiTexts& texts = ws_.texts;
    main_window_->set_menu_captions(texts.txt_file, texts.txt_help, texts.txt_patient_data,
                                    texts.txt_settings, texts.txt_about);
    main_window_->toolbar_panel().set_texts(texts);
    // The Save hint is part of the toolbar's state, which the work mode also sets.
    workstation::refresh_save_hint(ws_);
    if (workflow_) workflow_->show_toolbar();
    device::show_lamp_text(ws_.device->link.status_bar, texts);
    main_window_->status_bar_view().show_state(ws_.device->link);
}

void Shell::start_command_line_timer() {
    main_window_->command_line_timer().start();
}

bool Shell::remember_positions() {
    return ws_.core->remember_positions == 1;
}

void Shell::store_window_positions() {
    for (const WindowEntry& entry : window_table()) {
        const int slot = entry.position_slot;
        if (slot < 0 || slot >= core::kWindowSlotCount) continue;
        // A window never made keeps the position it was given.
        const QWidget* shown = created_window(entry.form);
        if (shown == nullptr) continue;
        workstation::remember_window_position(ws_, slot, shown->x(), shown->y());
    }
}

void Shell::stop_for_exit() {
    // The device side first: it unbinds the spirometer while the timers it needs still exist.
    if (devices_) devices_->stop_for_exit();
    main_window_->device_timer().stop();
    main_window_->command_line_timer().stop();
}

void Shell::command_line_tick() {
    core::ImportGates gates;
    gates.app_closing = ws_.core->app_closing != 0;
    gates.patient_window_ready = ws_.core->gates.patient_window_ready != 0;
    // The import waits while an attached spirometer that keeps its own calibration is still negotiating.
    const device::DeviceLinkState& link = ws_.device->link;
    gates.device_negotiating = link.device_present == 1 && link.no_device_mode == 0 && link.device_ready == 0;
    const std::string caption =
        core::program_caption(ws_.core->brand_name, ws_.texts->txt_spirometer, ws_.core->version_text);
    core::command_line_timer_tick(ws_.core->command_line, gates, caption, messages_, *this);
}

void Shell::set_main_caption(const std::string& caption) {
    main_window_->set_caption(caption);
}

void Shell::prepare_patient_window() {
    patient_window().prepare_for_import();
}

void Shell::show_patient_window() {
    patient_window().show();
}

void Shell::import_patient_file(const std::string& path) {
    patient_window().add_import(path);
}

void Shell::close_patient_window() {
    if (auto* patient = windows_by_class_.find<patients::PatientWindow>()) patient->close();
}

bool Shell::close_requested() {
    if (!lifecycle_.close()) return false;
    if (on_exit_) on_exit_();
    return true;
}

}  // namespace spiro::app
