// The diagnostics memo window's Update: the loaded consultation read again as a calibration replay, without
// the BTPS factors a patient recall applies.
#include "ui/calibration/diagnostics_memo_window.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "report/report_state.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "workstation/consultation_recall.h"
#include "workstation/workstation.h"

namespace spiro::calibration {
namespace {

class MemoWindowTest : public test::WindowTest {
  protected:
    MemoWindowTest() {
        ws->core->data_folder = folder.path();
        hooks.redraw_main_graph = [this] { ++redrawn; };
        hooks.show_values = [this] { ++values; };
        window.set_reanalysis_hooks(hooks);
    }

    // A consultation of one test: 512 counts at rest, a step of 100 counts for two seconds, rest again; a
    // linear flow polynomial, room air at 22 °C (so a patient recall's BTPS factor is above 1).
    std::filesystem::path write_consultation() {
        core::ses s = test::known_session();
        s.exp_coef = {0.01, 0, 0, 0, 0, 0, 0, 0};
        s.ins_coef = {0.02, 0, 0, 0, 0, 0, 0, 0};
        s.sample_rate = 335;
        s.pressure = 760;
        s.room_temp = 22;
        s.flow_temp = 32;
        s.humidity = 50;
        s.test_count = 0;
        test::add_test(s, 2000, 0);
        core::test_record& t = s.test(1);
        t.samples.assign(2000, 512);
        std::fill(t.samples.begin() + 600, t.samples.begin() + 1270, 612);
        core::StoreState store;
        const auto file = folder / "consultation.spi";
        EXPECT_FALSE(core::write_consultation_file(folder.path(), file, s, store, test::known_inputs()));
        return file;
    }
    double largest_flow() const {
        const core::test_record& t = ws->session->test(1);
        double most = 0;
        for (int i = 0; i < t.n_samples; ++i) most = std::max(most, std::abs(t.vol_flow[i].flow));
        return most;
    }

    test::TempFolder folder;
    ReanalysisHooks hooks;
    int redrawn = 0, values = 0;
    DiagnosticsMemoWindow window{context};
};

TEST_F(MemoWindowTest, UpdateReadsTheLoadedConsultationAgainWithoutBtps) {
    const auto file = write_consultation();
    ws->core->store.current_consultation = file.string();
    ws->core->store.calibration_replay = 0;
    ASSERT_TRUE(workstation::load_consultation(file, *ws).ok());
    const double recalled = largest_flow();
    ASSERT_GT(recalled, 0.0);

    ws->core->store.work_mode = core::WorkMode::recall;
    window.findChild<QPushButton*>("SpeedButton1")->click();
    ASSERT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    EXPECT_EQ(ws->core->store.calibration_replay, 1);
    EXPECT_EQ(ws->report->report_patient_session, 0);
    ASSERT_EQ(ws->session->test_count, 1);
    const double replayed = largest_flow();
    EXPECT_GT(replayed, 0.0);
    EXPECT_LT(replayed, recalled);  // the recall's flow carries the BTPS factor above 1, the replay's not
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(values, 1);
}

TEST_F(MemoWindowTest, UpdateWithoutALoadedConsultationShowsItsMessageAndChangesNothing) {
    ws->session->last_name = "Kept";
    window.update_clicked();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Please load a test or calibration file and retry");
    EXPECT_EQ(ws->session->last_name, "Kept");
    EXPECT_EQ(redrawn, 0);
}

}  // namespace
}  // namespace spiro::calibration
