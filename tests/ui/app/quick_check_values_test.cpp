// The values window after a quick calibration check in the running program: the run's syringe strokes are
// shown with their values but with no predicted value and no percentage of predicted, as when the same run
// is viewed through View Calibrations. A patient's stored consultation recalled afterwards has both again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/device_state.h"
#include "device/simulator/spirometer_script.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "testing/values_table.h"
#include "ui/core/settings_window.h"
#include "ui/patients/patient_window.h"
#include "ui/report/report_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "ui/testing/values_window.h"
#include "workstation/patient_recall.h"
#include "workstation/workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

using namespace std::chrono_literals;

// Columns of the values table: Pred 1, Pre 2, % 3; the FVC row is 1.
constexpr int kPred = 1, kPre = 2, kPrePercent = 3;

// Three strokes of a 3 L syringe recorded as the simulated spirometer gives them, put into the store the
// run's start cleared, with the coefficients and climate they were converted with; their best expirations
// read 3.05, 2.96 and 3.08 L, all within 3 % of 3 L, so the check passes.
void record_passing_strokes(core::ses& session) {
    workstation::WorkflowFixture f;
    f.ws().core->store.work_mode = core::WorkMode::quick_calibration;
    for (int i = 0; i < 3; ++i) {
        device::simulator::SpirometerScript script(335, 512);
        script.rest(2000ms).syringe_stroke(1000ms + 200ms * i, 3.0).rest(1000ms);
        f.sim->record(script);
        f.flow().accept();
    }
    const core::ses& recorded = f.ws().session;
    session.tests = recorded.tests;
    session.test_count = recorded.test_count;
    session.next_test = recorded.next_test;
    session.sample_rate = recorded.sample_rate;
    session.exp_coef = recorded.exp_coef;
    session.ins_coef = recorded.ins_coef;
    // The best strokes as Accept ranked them.
    session.best_pre_test = recorded.best_pre_test;
    session.best_pre_ins_test = recorded.best_pre_ins_test;
    session.rank1_pre_test = recorded.rank1_pre_test;
    session.rank2_pre_test = recorded.rank2_pre_test;
    session.rank3_pre_test = recorded.rank3_pre_test;
    const std::array<double, 3> exp{3.05, 2.96, 3.08};
    for (int n = 1; n <= 3; ++n) {
        core::test_record& t = session.test(n);
        t.curve_at(t.best_exp_curve).fvc = exp[static_cast<std::size_t>(n - 1)];
        t.curve_at(t.best_ins_curve).fivc = 3.0;
    }
}

using QuickCheckValues = StartedShellTest;

TEST_F(QuickCheckValues, TheStrokesHaveNoPredictedValues) {
    const std::filesystem::path tests = workstation::database_folder(ws).tests_folder;
    std::filesystem::create_directories(tests);
    write_consultation_at(tests, *recorded_consultation(), {2024, 5, 6});  // Doe, Jane, 170 cm

    // A spirometer without memory (the check is kept in the settings and its run file); Toolbox, Calibration
    // page, Quick calibration check; the strokes; Save, Yes; the report window closed.
    ws.device->link.device_present = 1;
    ws.device->link.no_device_mode = 1;
    ws.device->link.hardware_version = 5;
    emit shell->main_window().toolbar_panel().pressed(QStringLiteral("SpeedButton2"));
    auto* settings = shell->window<core::SettingsWindow>();
    ASSERT_TRUE(settings->isVisible());
    settings->findChild<QAbstractButton*>(QStringLiteral("SpeedButton34"))->click();
    ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::quick_calibration);
    ASSERT_EQ(ws.session->height_cm, 170);  // a height predicted values could be computed for
    record_passing_strokes(ws.session);
    ASSERT_GT(ws.session->best_pre_test, 0);
    messages.clear();
    messages.answer_next(platform::Answer::Yes);  // "Do you wish to analyze and save calibration?"
    emit shell->main_window().toolbar_panel().pressed(QStringLiteral("SpeedButton14"));
    ASSERT_EQ(ws.session->last_name, "Calthreestroke");
    ASSERT_EQ(ws.session->first_name, "CheckedOK");
    shell->window<report::ReportWindow>()->close();

    // The Values button.
    emit shell->main_window().toolbar_panel().pressed(QStringLiteral("SpeedButton6"));
    auto* values = shell->window<testing::ValuesWindow>();
    ASSERT_TRUE(values->isVisible());
    EXPECT_FALSE(values->table().at(1, kPre).empty());
    EXPECT_EQ(values->table().at(1, kPred), "");
    EXPECT_EQ(values->table().at(1, kPrePercent), "");

    // A patient's consultation recalled afterwards shows her predicted values and percentages.
    auto* patient = shell->window<patients::PatientWindow>();
    emit shell->main_window().toolbar_panel().pressed(QStringLiteral("SpeedButton11"));
    ASSERT_TRUE(patient->isVisible());
    auto* list = patient->findChild<QListWidget*>(QStringLiteral("ListBox1"));
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    emit list->itemClicked(list->item(0));
    ASSERT_EQ(ws.session->last_name, "Doe");
    values->show_numbers();
    EXPECT_FALSE(values->table().at(1, kPred).empty());
    EXPECT_FALSE(values->table().at(1, kPrePercent).empty());
}

}  // namespace
}  // namespace spiro::app
