// The running program leaves no hook empty. A window calls the hooks the program gives it and does nothing
// where one is missing, so a hook nobody assigns fails silently: a button that changes nothing. This test
// starts the shell as `main` does, makes every window of the window table (the shell makes most of them
// only when they are first needed, and wires each as it is made) and checks every member of every hooks
// record the program wires, found by position (tests/support/unset_hooks.h), so a member added to a record
// later is checked at once and a record's test views, which may give only what they watch, cannot hide it.
// A record the program builds for a single call (the toolbar Save's, the calibration save's) is built by a
// named function, which this test calls and checks too. The calls out of the test workflow and of the
// acquisition tick (workstation::TestScreen, workstation::WorkflowDevice, device::AcquisitionHooks) have no
// defaults: a program that leaves one out does not build.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/window_table.h"
#include "app/workflow_wiring.h"
#include "started_shell.h"
#include "support/unset_hooks.h"
#include "ui/calibration/calibration_curve_window.h"
#include "ui/calibration/diagnostics_memo_window.h"
#include "ui/calibration/diagnostics_window.h"
#include "ui/calibration/lookup_table_window.h"
#include "ui/core/settings_window.h"
#include "ui/device/factory_window.h"
#include "ui/patients/export_page.h"
#include "ui/patients/patient_window.h"
#include "ui/predicted/interpretation_window.h"
#include "ui/report/report_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/posture_window.h"
#include "workstation/main_graph_actions.h"
#include "workstation/patient_saving.h"

namespace spiro::app {
namespace {

using test::unset_hooks;
using Positions = std::vector<std::string>;

// The helper itself: a record of three hooks and a nested record, one hook of each left empty.
struct HelperInner {
    std::function<void()> first;
    std::function<int(int)> second;
};
struct HelperOuter {
    std::function<void()> given;
    std::function<void(const std::string&)> missing;
    HelperInner inner;
};

TEST(UnsetHooks, FindsEveryEmptyMemberByPositionAlsoInNestedRecords) {
    static_assert(test::hook_member_count<HelperOuter>() == 3);
    static_assert(test::hook_member_count<HelperInner>() == 2);
    HelperOuter record;
    EXPECT_EQ(unset_hooks(record), (Positions{"1", "2", "3.1", "3.2"}));
    record.given = [] {};
    record.inner.second = [](int x) { return x; };
    EXPECT_EQ(unset_hooks(record), (Positions{"2", "3.1"}));
    record.missing = [](const std::string&) {};
    record.inner.first = [] {};
    EXPECT_TRUE(unset_hooks(record).empty());
}

using HookWiring = StartedShellTest;

// Each record by the window that holds it; an empty list is what the running program must show.
TEST_F(HookWiring, EveryHookOfEveryRecordTheProgramWiresIsGiven) {
    for (const WindowEntry& entry : window_table()) ASSERT_NE(shell->window(entry.form), nullptr);
    ASSERT_EQ(shell->creation_log().size(), static_cast<std::size_t>(kWindowCount));
    const Shell& s = *shell;
    testing::MainWindow& main = shell->main_window();
    EXPECT_EQ(unset_hooks(main.handlers()), Positions{}) << "testing::MainWindow::Handlers";
    EXPECT_EQ(unset_hooks(main.main_graph().hooks()), Positions{}) << "testing::MainGraphHooks";
    EXPECT_EQ(unset_hooks(shell->lifecycle().files()), Positions{}) << "workstation::LifecycleFiles";

    auto* patient = s.window<patients::PatientWindow>();
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(unset_hooks(patient->main_window_link()), Positions{}) << "patients::MainWindowLink";
    EXPECT_EQ(unset_hooks(patient->view()), Positions{}) << "workstation::PatientWindowView";
    EXPECT_EQ(unset_hooks(patient->recall_hooks()), Positions{}) << "workstation::RecallHooks";
    EXPECT_TRUE(patient->export_page().has_print()) << "the Export page's Print";

    auto* comment = s.window<predicted::InterpretationWindow>();
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(unset_hooks(comment->manual_report_memo()), Positions{}) << "predicted::ManualReportMemo";

    auto* report = s.window<report::ReportWindow>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(unset_hooks(report->batch_link()), Positions{}) << "report::ReportWindow::BatchLink";
    EXPECT_TRUE(report->has_consultation_extras()) << "the report window's consultation extras";

    auto* settings = s.window<core::SettingsWindow>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(unset_hooks(settings->hooks()), Positions{}) << "core::SettingsWindow::Hooks";
    EXPECT_EQ(unset_hooks(settings->calibration_page().hooks()), Positions{})
        << "workstation::CalibrationPageHooks";

    auto* viewer = s.window<calibration::CalibrationCurveWindow>();
    auto* editor = s.window<calibration::LookupTableWindow>();
    auto* memo = s.window<calibration::DiagnosticsMemoWindow>();
    auto* diagnostics = s.window<calibration::DiagnosticsWindow>();
    ASSERT_TRUE(viewer != nullptr && editor != nullptr && memo != nullptr && diagnostics != nullptr);
    EXPECT_EQ(unset_hooks(viewer->hooks()), Positions{}) << "calibration::CalibrationCurveWindow::Hooks";
    EXPECT_EQ(unset_hooks(editor->reanalysis_hooks()), Positions{})
        << "the lookup-table editor's re-analysis";
    EXPECT_EQ(unset_hooks(memo->reanalysis_hooks()), Positions{}) << "the memo window's re-analysis";
    EXPECT_EQ(unset_hooks(diagnostics->hooks()), Positions{}) << "calibration::DiagnosticsWindow::Hooks";

    // Windows with a single hook.
    auto* factory = s.window<device::FactoryWindow>();
    auto* posture = s.window<testing::PostureWindow>();
    ASSERT_TRUE(factory != nullptr && posture != nullptr);
    EXPECT_TRUE(factory->has_written_handler()) << "the factory window's written handler";
    EXPECT_TRUE(posture->has_store_up()) << "the posture window's store-up button";
}

// Members of the records below that the program leaves empty on purpose, each with its reason: the one
// place where a member may be declared so. Every other member must be given.
struct EmptyOnPurpose {
    const char* record;
    const char* position;
    const char* reason;
};
constexpr EmptyOnPurpose kEmptyOnPurpose[] = {
    {"toolbar Save context", "4.1", "show_patient: the save reads no consultation back"},
    {"toolbar Save context", "4.3", "show_path: the save reads no consultation back"},
    {"toolbar Save context", "4.4", "show_tests: the save reads no consultation back"},
    {"toolbar Save context", "5", "remove_predicted_outline: only the patient window's Save/Edit Patient"},
    {"toolbar Save context", "6", "weather_reset: only the patient window's Save/Edit Patient"},
    {"toolbar Save context", "7", "import_into_existing: only the practice system's import"},
    {"toolbar Save context", "8", "before_publish: a test's seam before a consultation is published"},
    {"patient window save context", "8", "before_publish: a test's seam before a consultation is published"},
    {"calibration Save hooks", "6",
     "save_settings: without it the save uses the program's own settings environment"},
};

Positions empty_on_purpose(const std::string& record) {
    Positions positions;
    for (const EmptyOnPurpose& entry : kEmptyOnPurpose) {
        if (entry.record == record) positions.emplace_back(entry.position);
    }
    return positions;
}

// A save context's empty hooks in the numbering of unset_hooks: its members in declaration order (the
// Workstation, the messages and the time are 1 to 3), its recall hooks as 4.1 to 4.4.
Positions unset_save_hooks(const workstation::SaveContext& c) {
    Positions unset;
    for (const std::string& position : unset_hooks(c.hooks)) unset.push_back("4." + position);
    if (!c.remove_predicted_outline) unset.emplace_back("5");
    if (!c.weather_reset) unset.emplace_back("6");
    if (!c.import_into_existing) unset.emplace_back("7");
    if (!c.before_publish) unset.emplace_back("8");
    if (!c.focus_measure) unset.emplace_back("9");
    return unset;
}

TEST_F(HookWiring, EveryHookOfTheRecordsBuiltForOneCallIsGiven) {
    WorkflowWiring* workflow = shell->workflow();
    ASSERT_NE(workflow, nullptr);
    EXPECT_EQ(unset_hooks(workflow->test_save_hooks()), Positions{}) << "workstation::TestSaveHooks";
    EXPECT_EQ(unset_save_hooks(workflow->test_save_context()), empty_on_purpose("toolbar Save context"))
        << "the toolbar Save's workstation::SaveContext";
    EXPECT_EQ(unset_hooks(workflow->calibration_save_hooks()), empty_on_purpose("calibration Save hooks"))
        << "workstation::CalibrationSaveHooks";
    bool start_wanted = false;
    EXPECT_EQ(unset_hooks(workflow->stroke_buttons(start_wanted)), Positions{})
        << "workstation::StrokeButtons";
    EXPECT_EQ(unset_hooks(shell->main_window().main_graph().click_view()), Positions{})
        << "workstation::MainGraphView";
    auto* patient = shell->window<patients::PatientWindow>();
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(unset_save_hooks(patient->save_context()), empty_on_purpose("patient window save context"))
        << "the patient window's workstation::SaveContext";
}

}  // namespace
}  // namespace spiro::app
