// The toolbar's Print button in the running program's wiring.
#include <gtest/gtest.h>

#include <QComboBox>

#include "app/workflow_wiring.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "started_shell.h"
#include "ui/patients/patient_window.h"
#include "ui/report/report_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

// Adds nothing to StartedShellTest; the shell, workstation and scripted messages come from that
// base.
class ReportPrintWiringTest : public StartedShellTest {};

TEST_F(ReportPrintWiringTest,
       PrintAsksToSaveFirstWhileTestingAndShowsTheReportOfARecalledConsultationWithItsManualReport) {
    // The report window is looked up once before either press, so both visibility checks are made
    // on the same window.
    auto* report = dynamic_cast<report::ReportWindow*>(shell->window("Form20"));
    ASSERT_NE(report, nullptr);

    // Print shows the stored grid colour in the settings window's box (4: navy).
    auto* colours = shell->window("Form13")->findChild<QComboBox*>("ColorBox1");
    ASSERT_NE(colours, nullptr);
    // The box is set to 9 while the stored colour is 4; the checks at 112 and 113 show that Print
    // puts the stored colour back into the box even when it refuses to print.
    ws.settings->grid_colour = 4;
    colours->setCurrentIndex(9);

    // In testing mode Print only warns and leaves the report hidden.
    ws.core->store.work_mode = core::WorkMode::testing;
    shell->workflow()->press("SpeedButton22");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Save first then print.");
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
    EXPECT_FALSE(report->isVisible());
    EXPECT_EQ(colours->currentIndex(), 4);
    EXPECT_EQ(colours->currentText(), "Navy");

    ws.core->store.work_mode = core::WorkMode::recall;
    ws.core->store.patient_selected = 1;
    ws.core->store.consultation_path = "recalled.spi";
    ws.session->last_name = "Smith";
    // This text, set on the patient window, is what the report must print in the manual-report
    // box.
    static_cast<patients::PatientWindow*>(shell->window("Form16"))->set_manual_report_text("Seen today");
    shell->workflow()->press("SpeedButton22");
    EXPECT_TRUE(report->isVisible());
    ASSERT_EQ(report->document().pages.size(), 1u);
    // The patient window's manual report in the manual-report box at (L+8200, 17700).
    bool manual_report_shown = false;
    for (const auto& op : report->document().pages[0].ops) {
        if (const auto* text = std::get_if<report::TextOp>(&op)) {
            // With the left margin L at 700, L + 8200 gives 8900; the text must match and sit
            // exactly at (8900, 17700).
            manual_report_shown |= text->text == "Seen today" && text->at == report::Point{8900, 17700};
        }
    }
    EXPECT_TRUE(manual_report_shown);
    // Leaves the report window hidden, as the test found it.
    report->hide();
}

}  // namespace
}  // namespace spiro::app
