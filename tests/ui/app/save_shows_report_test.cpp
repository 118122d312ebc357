// What the toolbar's Save leaves on screen in the running program: after every save that stores tests (a
// consultation, a quick calibration check, a calibration) the report window is shown with the saved
// tests' first page and the page files are written; the toolbar allows only viewing, commenting and
// printing, and the Pre/Post button shows its pre picture, also after post-bronchodilator tests.
#include <gtest/gtest.h>

#include <QImage>
#include <QToolButton>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/workflow_wiring.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/simulator/spirometer_script.h"
#include "new_patient_for_testing.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "testing/testing_state.h"
#include "ui/report/report_window.h"
#include "workstation/edited_patient.h"
#include "workstation/new_patient.h"
#include "workstation/patient_window_actions.h"
#include "workstation/report_page_names.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SaveOnScreen : public StartedShellTest {
  public:
    // A new patient saved and the patient window closed for testing, then two recorded Pre tests.
    void two_tests_of_a_new_patient() {
        save_new_patient_for_testing(ws, messages, time);
        if (HasFatalFailure()) return;
        take_recorded_tests(*ws.session);
        messages.clear();
    }

    // Three syringe strokes of a quick calibration recorded on the simulated spirometer, whose best segments
    // then read `exp` and `ins` litres, the run's files going to a calibrations folder of the home.
    void quick_calibration_strokes(const std::array<double, 3>& exp, const std::array<double, 3>& ins) {
        workstation::WorkflowFixture f;
        f.ws().core->store.work_mode = core::WorkMode::quick_calibration;
        for (int i = 0; i < 3; ++i) {
            device::simulator::SpirometerScript script(335, 512);
            script.rest(2000ms).syringe_stroke(1000ms + 200ms * i, 3.0).rest(1000ms);
            f.sim->record(script);
            f.flow().accept();
        }
        core::ses& session = ws.session;
        session = f.ws().session;
        for (int n = 1; n <= 3; ++n) {
            core::test_record& t = session.test(n);
            t.curve_at(t.best_exp_curve).fvc = exp[static_cast<std::size_t>(n - 1)];
            t.curve_at(t.best_ins_curve).fivc = ins[static_cast<std::size_t>(n - 1)];
        }
        ws.settings->calibrations_folder = (home.path() / "calibrations").string();
        ws.settings->recalculate = 100;
        ws.core->store.work_mode = core::WorkMode::quick_calibration;
        ws.testing->calibration_analysed = 0;
        messages.clear();
        messages.answer_next(platform::Answer::Yes);  // "Do you wish to analyze and save calibration?"
    }

    report::ReportWindow* report_window() { return shell->window<report::ReportWindow>(); }
    QToolButton* pre_post_button() {
        return shell->main_window().toolbar_panel().button(QStringLiteral("SpeedButton7"));
    }
    static QImage picture(const QToolButton* button) {
        return button->icon().pixmap(QSize(40, 24)).toImage();
    }
};

struct SaveCase {
    const char* name;
    std::function<void(SaveOnScreen&)> prepare;
};

class SaveShowsReport : public SaveOnScreen, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveShowsReport, TheReportWindowShowsTheSavedTestsFirstPageAndThePagesAreWritten) {
    GetParam().prepare(*this);
    report::ReportWindow* window = report_window();
    ASSERT_NE(window, nullptr);
    window->hide();
    shell->workflow()->press("SpeedButton14");  // Save

    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Print Preview");
    ASSERT_GT(window->preview().page_count(), 0);
    EXPECT_EQ(window->preview().current_page(), 1);
    // The first page is the saved tests' own: its first page file is named after the file just written.
    const workstation::PageNaming naming = window->page_naming();
    EXPECT_EQ(naming.base, workstation::consultation_page_base(ws.core->store.current_consultation));
    EXPECT_TRUE(fs::exists(workstation::jpeg_page_path(naming, 1).path)) << "the JPEG page";
    EXPECT_TRUE(fs::exists(workstation::emf_page_path(naming, 1).path)) << "the metafile page";
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveShowsReport,
    ::testing::Values(
        SaveCase{"Consultation", [](SaveOnScreen& t) { t.two_tests_of_a_new_patient(); }},
        // All three strokes within 3 % of 3 L: the check is stored, the coefficients are kept.
        SaveCase{"QuickCheckSaved",
                 [](SaveOnScreen& t) {
                     t.quick_calibration_strokes({3.05, 2.96, 3.08}, {3.05, 2.96, 3.08});
                 }},
        // The expiratory strokes read 3.10 to 3.12 L: that direction is rescaled and the calibration stored.
        SaveCase{"CalibrationSaved",
                 [](SaveOnScreen& t) {
                     t.quick_calibration_strokes({3.10, 3.11, 3.12}, {3.0, 3.0, 3.0});
                 }}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(SaveOnScreen, PostTestsSavedLeaveThePrePostButtonWithItsPrePicture) {
    QToolButton* button = pre_post_button();
    ASSERT_NE(button, nullptr);
    const QImage pre = picture(button);  // at start-up the button shows the pre picture
    two_tests_of_a_new_patient();
    // The tests are post-bronchodilator ones: the button shows the post picture.
    ws.core->store.post_mode = 1;
    for (int n = 1; n <= ws.session->test_count; ++n) ws.session->test(n).post = 1;
    ws.testing->toolbar.post_look = 1;
    ws.testing->toolbar.pre_post_enabled = 1;
    shell->workflow()->show_toolbar();
    ASSERT_NE(picture(button), pre);

    shell->workflow()->press("SpeedButton14");  // Save
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(ws.testing->toolbar.post_look, 0);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(picture(button), pre);
}

}  // namespace
}  // namespace spiro::app
