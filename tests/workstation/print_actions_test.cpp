// Print's and the batch Print's flags without the report window: which work modes print, what the one-shot
// flags become, and what the batch asks of the next composition.
#include "workstation/print_actions.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/core_state.h"
#include "platform/scripted_messages.h"
#include "report/report_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

class PrintActionsTest : public ::testing::Test {
  protected:
    std::unique_ptr<Workstation> ws = std::make_unique<Workstation>();
    platform::ScriptedMessages messages;
    PrintContext context = print_context(*ws, messages);

    // Flags a composition and a save left behind, which Print must not carry into the next report.
    void leave_flags_of_an_earlier_report() {
        ws->report->report_page_two = 1;
        ws->report->report_from_list = 1;
        ws->report->report_patient_session = 0;  // a calibration run was loaded
    }
};

TEST_F(PrintActionsTest, PrintByWorkModeClearsTheOneShotFlagsAndSaysWhenToSaveFirst) {
    const struct {
        core::WorkMode mode;
        std::uint8_t patient_selected;
        const char* path;
        bool prints;
        bool save_first;
    } cases[] = {
        {core::WorkMode::recall, 1, "x.spi", true, false},
        {core::WorkMode::recall, 0, "x.spi", false, false},  // no patient selected
        {core::WorkMode::recall, 1, "", false, false},       // no consultation stored
        {core::WorkMode::testing, 1, "x.spi", false, true},
        {core::WorkMode::full_calibration, 1, "x.spi", false, false},
        {core::WorkMode::quick_calibration, 1, "x.spi", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SCOPED_TRACE(c.path);
        messages.clear();
        leave_flags_of_an_earlier_report();
        ws->core->store.work_mode = c.mode;
        ws->core->store.patient_selected = c.patient_selected;
        ws->core->store.consultation_path = c.path;
        EXPECT_EQ(print_button(context), c.prints);
        EXPECT_EQ(ws->report->report_page_two, 0);
        EXPECT_EQ(ws->report->report_from_list, 0);
        // Only a print marks the report as a patient's.
        EXPECT_EQ(ws->report->report_patient_session, c.prints ? 1 : 0);
        EXPECT_EQ(ws->core->store.work_mode, c.mode);
        ASSERT_EQ(messages.shown().size(), c.save_first ? 1u : 0u);
        if (c.save_first) {
            EXPECT_EQ(messages.shown()[0].text, "Save first then print.");
            EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
        }
    }
}

// The report prints the age at the test: born 5 March 1960, tested 8 May 2016, 56 years (the birthday has
// passed); 81 kg at 1.80 m is 81 / 3.24 = 25 kg/m². The profile report keeps the store's values.
TEST_F(PrintActionsTest, PrintWorksOutTheAgeAndBodyMassIndexOutsideTheProfileReport) {
    ws->core->store.work_mode = core::WorkMode::recall;
    ws->core->store.patient_selected = 1;
    ws->core->store.consultation_path = "x.spi";
    for (const std::uint8_t profile : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(profile));
        core::ses& s = ws->session;
        s.birth_day = 5, s.birth_month = 3, s.birth_year = 1960;
        s.test_day = 8, s.test_month = 5, s.test_year = 2016;
        s.height_cm = 180, s.weight_kg = 81;
        s.age = 0, s.bmi = 0;
        ws->report->profile_report_mode = profile;
        ASSERT_TRUE(print_button(context));
        EXPECT_EQ(s.age, profile == 1 ? 0 : 56);
        EXPECT_DOUBLE_EQ(s.bmi, profile == 1 ? 0.0 : 81 / (1.8 * 1.8));
    }
}

// The batch Print: recall mode and a patient's report whatever was going on, a new batch document; showing
// the window then runs the batch once, and its end gives the store's consultation back to later
// compositions.
TEST_F(PrintActionsTest, BatchPrintAsksForOneNewBatchDocument) {
    ws->core->store.work_mode = core::WorkMode::testing;
    leave_flags_of_an_earlier_report();
    ws->report->report_from_list = 0;
    ws->report->report_built = 0;
    start_batch(context);
    EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(ws->report->report_patient_session, 1);
    EXPECT_EQ(ws->report->report_built, 1);
    EXPECT_EQ(ws->report->report_from_list, 1);
    EXPECT_TRUE(messages.shown().empty());

    EXPECT_TRUE(report_shown(ws->report));  // the window runs the batch
    batch_composed(ws->report);
    EXPECT_EQ(ws->report->report_from_list, 0);
    EXPECT_FALSE(report_shown(ws->report));  // showing again composes the store's consultation
    EXPECT_EQ(ws->report->report_built, 1);
}

}  // namespace
}  // namespace spiro::workstation
