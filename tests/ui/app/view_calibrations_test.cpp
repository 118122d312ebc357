// View Calibrations in the running program after a patient's recall: the run is shown alone. The main
// window's caption no longer names the patient, her curves, markers and thumbnails leave the main graph, and
// the values window shows the run's strokes with no predicted value and no percentage of predicted.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "patients/patients_state.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "testing/values_table.h"
#include "ui/core/settings_window.h"
#include "ui/patients/patient_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/values_window.h"
#include "workstation/calibration_page.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::app::view_calibrations_test {
namespace {

using ViewCalibrations = StartedShellTest;

void click_row(QListWidget* list, int row) {
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), row);
    list->setCurrentRow(row);
    emit list->itemClicked(list->item(row));
}

// Columns of the values table: Pred 1, Pre 2, % 3, Post 4, % 5; the FVC row is 1.
constexpr int kPred = 1, kPre = 2, kPrePercent = 3;

TEST_F(ViewCalibrations, AfterARecallTheRunIsShownWithoutThePatient) {
    const std::unique_ptr<core::ses> recorded = recorded_consultation();  // Doe, Jane, two Pre tests
    const std::filesystem::path tests = workstation::database_folder(ws).tests_folder;
    std::filesystem::create_directories(tests);
    write_consultation_at(tests, *recorded, {2024, 5, 6});
    // The same strokes kept as a calibration run, under the names a run file carries.
    const std::filesystem::path runs = home.path() / "calibrations";
    std::filesystem::create_directories(runs);
    core::ses run = *recorded;
    run.last_name = run.first_name = "Calibration";
    const std::filesystem::path run_file = runs / "calibration 06, May, 2024.raw";
    core::StoreState run_store;
    ASSERT_FALSE(core::write_consultation_file(runs, run_file, run, run_store, test::known_inputs()));

    testing::MainGraph& graph = shell->main_window().main_graph();
    ASSERT_TRUE(graph.main_surface().has_size());
    const testing::GraphScale scale = graph.scale();
    auto* values = dynamic_cast<testing::ValuesWindow*>(shell->window("Form10"));
    ASSERT_NE(values, nullptr);
    values->show();
    auto* settings = shell->window<core::SettingsWindow>();
    ASSERT_NE(settings, nullptr);
    workstation::CalibrationPageHooks hooks = settings->calibration_page().hooks();
    hooks.choose_run_file = [&](const std::string&) -> std::optional<std::string> {
        return run_file.string();
    };
    settings->calibration_page().set_hooks(hooks);
    auto* view = settings->findChild<QAbstractButton*>(QStringLiteral("SpeedButton19"));
    ASSERT_NE(view, nullptr);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // The patient recalled and the patient window closed: the caption names her, her best test is
        // marked (yellow beside its slot), her values have a percentage of predicted.
        auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
        patient->show();
        click_row(patient->findChild<QListWidget*>(QStringLiteral("ListBox1")), 0);
        ASSERT_EQ(ws.session->last_name, "Doe");
        patient->close();
        ASSERT_NE(shell->main_window().windowTitle().indexOf(QStringLiteral("Doe, Jane")), -1);
        ASSERT_GT(ws.session->rank1_pre_test, 0);
        const int k = 2 * ws.session->rank1_pre_test - 1;
        const int marker_x = scale.px(664) + 10, marker_y = scale.py(45.4 * k - 15);
        ASSERT_EQ(graph.main_surface().pixel(marker_x, marker_y), 0xFFFF00U);
        values->show_numbers();
        ASSERT_FALSE(values->table().at(1, kPrePercent).empty());

        view->click();  // View Calibrations, the run file chosen
        EXPECT_EQ(ws.session->last_name, "Calibration");
        EXPECT_EQ(ws.core->store.current_consultation, run_file.string());
        EXPECT_EQ(ws.core->store.calibration_replay, 1);
        EXPECT_EQ(shell->main_window().windowTitle().indexOf(QStringLiteral("Doe")), -1)
            << shell->main_window().windowTitle().toStdString();
        EXPECT_NE(graph.main_surface().pixel(marker_x, marker_y), 0xFFFF00U);  // her marker is gone
        // The values window shows the run's strokes: values, but nothing predicted for a syringe.
        const testing::ValuesTable& table = values->table();
        EXPECT_FALSE(table.at(1, kPre).empty());
        EXPECT_EQ(table.at(1, kPred), "");
        EXPECT_EQ(table.at(1, kPrePercent), "");
        EXPECT_EQ(ws.patients->window_starts_new, 1);
    }
}

}  // namespace
}  // namespace spiro::app::view_calibrations_test
