// The shell's connections of the settings window: its hooks into the factory, candle and patient windows,
// the database repair and the charge-rate command, and the Calibration page's hooks into the main window,
// the spirometer and the calibration windows.
#include <QFileDialog>
#include <algorithm>

#include "app/calibration_viewer_wiring.h"
#include "app/shell.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "patients/database_repair.h"
#include "platform/cp1252.h"
#include "ui/calibration/calibration_curve_window.h"
#include "ui/calibration/calibration_tips_window.h"
#include "ui/device/factory_window.h"
#include "ui/patients/patient_window.h"
#include "ui/testing/candle_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/values_window.h"
#include "workstation/left_over_files.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::app {

void Shell::connect_settings_window(core::SettingsWindow& settings) {
    core::SettingsWindow::Hooks hooks;
    hooks.show_factory_window = [this] { window<device::FactoryWindow>()->show(); };
    hooks.close_candle_window = [this] {
        QWidget* candles = windows_by_class_.find<testing::CandleWindow>();
        if (candles != nullptr && candles->isVisible()) candles->close();
    };
    hooks.set_power = [this](int charge_rate) { devices_->commands().set_power(charge_rate); };
    hooks.database_fix = [this] {
        patients::RepairReport report =
            patients::correct_database(workstation::database_folder(ws_), context_.time);
        const core::StaleTemporaries stale = workstation::remove_left_over_temporaries(ws_);
        for (const std::string& problem : stale.problems) {  // the tests folder's are there already
            if (std::find(report.problems.begin(), report.problems.end(), problem) == report.problems.end())
                report.problems.push_back(problem);
        }
        if (const std::string message = report.message(); !message.empty()) messages_.warning(message);
    };
    hooks.load_company_filter = [this] { patient_window().load_company_filter(); };
    hooks.tests_folder_changed = [this] {
        if (auto* patient = windows_by_class_.find<patients::PatientWindow>())
            patient->tests_folder_changed();
    };
    hooks.fill_extrapolation_box = [this] {
        if (auto* viewer = window<calibration::CalibrationCurveWindow>())
            viewer->show_extrapolation_setting();
    };
    settings.set_hooks(std::move(hooks));
    connect_calibration_page(settings);
}

// The settings window's Calibration page reaches the main window, the spirometer and the calibration
// windows through these.
void Shell::connect_calibration_page(core::SettingsWindow& settings) {
    workstation::CalibrationPageHooks hooks;
    hooks.memory = [this] { return &devices_->calibration_memory(); };
    hooks.reset_graphs = [this] { workflow_->workflow().reset_graphs(); };
    hooks.show_mode = [this] { workflow_->workflow().show_mode(); };
    hooks.main_caption = [this](const std::string& caption) { main_window_->set_caption(caption); };
    hooks.status_text = [this](const std::string&) {
        main_window_->status_bar_view().show_state(ws_.device->link);
    };
    hooks.toolbar_changed = [this] { workflow_->show_toolbar(); };
    hooks.close_settings = [&settings] { settings.close(); };
    // "Advanced": the curve viewer shows the working set the page has just set.
    hooks.show_curve_viewer = [this] { show_curve_viewer(windows_by_class_); };
    hooks.show_tips = [this] {
        if (QWidget* tips = window<calibration::CalibrationTipsWindow>()) tips->showMaximized();
    };
    hooks.reload_page = [&settings] {
        settings.show_settings();
        settings.show_calibration_coefficients();
    };
    // A patient window left open would go on showing (and saving into) the patient the run replaced.
    hooks.hide_patient_window = [this] {
        if (auto* patient = windows_by_class_.find<patients::PatientWindow>()) patient->hide();
    };
    hooks.choose_run_file = [this, &settings](const std::string& folder) -> std::optional<std::string> {
        const QString file = QFileDialog::getOpenFileName(
            &settings, QString::fromStdString(platform::cp1252_to_utf8(ws_.texts->txt_calibration)),
            QString::fromStdString(folder));
        if (file.isEmpty()) return std::nullopt;
        return file.toStdString();
    };
    hooks.clear_displays = [this] {
        main_window_->main_graph().clear_all();
        main_window_->main_graph().clear_vol_time();
    };
    hooks.refresh_values = [this] {
        // A values window never made shows the numbers when it is first shown.
        if (auto* values = windows_by_class_.find<testing::ValuesWindow>()) values->show_numbers();
    };
    hooks.update_showed_graphs = [this] { main_window_->main_graph().update_showed_graphs(); };
    hooks.draw_best_curve = [this](int test, int curve, std::uint32_t colour) {
        constexpr int kRightGraph = 1;
        constexpr int kInGraph = 1;
        main_window_->main_graph().draw_best_curve(test, curve, kRightGraph, kInGraph, colour);
    };
    hooks.save_settings = [this] { return save_settings_as_user(); };
    settings.calibration_page().set_hooks(std::move(hooks));
}

void Shell::show_calibration_coefficients() {
    if (auto* settings = window<core::SettingsWindow>()) settings->show_calibration_coefficients();
}

void Shell::refresh_hardware_page() {
    if (auto* settings = window<core::SettingsWindow>()) settings->update_display();
}

void Shell::clear_hardware_texts() {
    if (auto* settings = window<core::SettingsWindow>()) settings->clear_hardware_texts();
}

}  // namespace spiro::app
