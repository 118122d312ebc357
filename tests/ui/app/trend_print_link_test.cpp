// The shell's link from the patient window's Trends page to the main window's Print: the report window
// shows the trend report.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "app/shell.h"
#include "core/core_state.h"
#include "patients/patients_state.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "started_shell.h"
#include "support/temp_folder.h"
#include "ui/patients/patient_window.h"
#include "ui/report/report_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

using TrendPrintLink = StartedShellTest;

TEST_F(TrendPrintLink, TheTrendsPagesPrintShowsTheTrendReport) {
    auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
    auto* report = static_cast<report::ReportWindow*>(shell->window("Form20"));
    // The store is set up as though a patient were selected and her consultation open, the current
    // consultation being the same path as the consultation path under the temporary home.
    ws.core->store.patient_selected = 1;
    ws.core->store.consultation_path = (home.path() / "a.spi").string();
    ws.core->store.current_consultation = ws.core->store.consultation_path;
    core::trend& table = ws.patients->trend;
    // Two trend columns: the values, day labels, years and dates each hold two entries, and
    // trend_count is set to the same 2.
    table.trend_values.resize(2);
    table.trend_values[0][core::trend_element::fvc] = 3.5;
    table.trend_values[1][core::trend_element::fvc] = 3.8;
    table.trend_day_labels = {"3 Jan", "15 Mar"};
    table.trend_years = {2020, 2021};
    table.trend_dates = {"3 Jan 2020", "15 Mar 2021"};
    table.trend_count = 2;
    table.trend_graph_shown[0] = 1;
    patient->show();
    // The click goes through the shell's link, so the patient window is expected to hide and the
    // report window to show.
    patient->findChild<QAbstractButton*>(QStringLiteral("SpeedButton21"))->click();

    EXPECT_FALSE(patient->isVisible());
    ASSERT_TRUE(report->isVisible());
    ASSERT_EQ(report->document().pages.size(), 1u);
    // The page counts as titled if any text drawn on it reads "Trend Graph"; the |= keeps a match
    // once found.
    bool titled = false;
    for (const auto& op : report->document().pages[0].ops) {
        if (const auto* text = std::get_if<report::TextOp>(&op)) titled |= text->text == "Trend Graph";
    }
    EXPECT_TRUE(titled);
    // Besides the drawn title, the report window's page naming must record the trend kind.
    EXPECT_EQ(report->page_naming().kind, workstation::PageDocumentKind::trend);
}

}  // namespace
}  // namespace spiro::app
