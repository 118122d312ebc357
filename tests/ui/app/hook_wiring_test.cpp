// The running program leaves no hook empty. A window calls the hooks the program gives it and does nothing
// where one is missing, so a hook nobody assigns fails silently: a button that changes nothing. This test
// starts the shell as `main` does, makes every window of the window table (the shell makes most of them
// only when they are first needed, and wires each as it is made) and checks every member of every hooks
// record the program wires, found by position (tests/support/unset_hooks.h), so a member added to a record
// later is checked at once and a record's test views, which may give only what they watch, cannot hide it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/window_table.h"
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

}  // namespace
}  // namespace spiro::app
