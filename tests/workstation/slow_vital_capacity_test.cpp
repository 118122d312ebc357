// A slow vital capacity through the workflow as the operator records it: the test-type button pressed once
// (FVC to SVC), Start, three quiet breaths, a full slow inspiration and a full slow expiration, End and
// Accept; then a second manoeuvre rejected. The values window and the report show the slow breath, not a
// quiet one, and its PEF and FEV1 are its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/simulator/spirometer_script.h"
#include "report/colours.h"
#include "report/display_list.h"
#include "testing/values_table.h"
#include "workflow_fixture.h"
#include "workstation/main_graph_actions.h"
#include "workstation/session_report.h"
#include "workstation/workstation.h"

namespace spiro::workstation::slow_vital_capacity_test {
namespace {

using namespace std::chrono_literals;

// Corners (s, L/s; expiration positive) of a flow that runs straight between them. Each breath is a
// triangle that moves half its peak flow times its duration: three quiet breaths of 0.6 L in (over 0.5 s,
// a peak of 2.4 L/s) and 0.6 L out (over 1.2 s, 1.0 L/s), a full inspiration of 3.0 L over 4 s (1.5 L/s)
// and the slow expiration of 4.5 L over 10 s (0.9 L/s): the quiet breaths are the quickest both ways.
// clang-format off
constexpr std::array<std::pair<double, double>, 17> kBreaths{{
    {0, 0}, {0.25, -2.4}, {0.5, 0}, {1.1, 1.0},    // quiet breath 1
    {1.7, 0}, {1.95, -2.4}, {2.2, 0}, {2.8, 1.0},  // quiet breath 2
    {3.4, 0}, {3.65, -2.4}, {3.9, 0}, {4.5, 1.0},  // quiet breath 3
    {5.1, 0}, {7.1, -1.5},                         // the full inspiration
    {9.1, 0}, {14.1, 0.9},                         // the slow expiration
    {19.1, 0},
}};
// clang-format on

double flow_at(double t) {
    for (std::size_t k = 1; k < kBreaths.size(); ++k) {
        const auto [t1, f1] = kBreaths[k];
        if (t > t1) continue;
        const auto [t0, f0] = kBreaths[k - 1];
        return f0 + (f1 - f0) * (t - t0) / (t1 - t0);
    }
    return 0;
}

// The workflow fixture's BTPS factor is exactly 1; the simulated sensor turns flows into whole counts and
// the program turns them back.
constexpr double kSvc = 4.5;
constexpr double kTolerance = 0.05;
// The slow expiration's own PEF and FEV1, not a quiet breath's: its peak, 0.9 L/s at 14.1 s, and the
// volume in the second from its time zero, where the line through the peak with the peak's slope meets
// zero. On the way up V(t) = 0.09 t² (t from 9.1 s), V(5) = 2.25 L, so time zero is 5 − 2.25 / 0.9 = 2.5 s
// and FEV1 = V(3.5) − V(2.5) = 0.09 × (12.25 − 6.25) = 0.54 L.
constexpr double kPef = 0.9;
constexpr double kFev1 = 0.54;

TEST(SlowVitalCapacity, TheValuesWindowAndTheReportShowTheSlowBreath) {
    WorkflowFixture f;
    f.flow().change_test_type();
    ASSERT_EQ(f.ws().core->store.test_type, core::TestType::svc);
    const auto& profile = f.sim->spirometer()->profile();
    device::simulator::SpirometerScript breaths(profile.sample_rate, profile.baseline);
    breaths.rest(2000ms).flow_curve(19100ms, flow_at).rest(1000ms);
    f.sim->record(breaths);
    f.flow().accept();

    // What the results file and the saved consultation carry for the best test.
    const core::test_record& recorded = f.ws().session->test(1);
    ASSERT_GT(recorded.best_exp_curve, 0);
    const core::curve& slow = recorded.curve_at(recorded.best_exp_curve);
    EXPECT_NEAR(slow.fvc, kSvc, kTolerance);
    EXPECT_NEAR(slow.pef, kPef, kTolerance);
    EXPECT_NEAR(slow.fev1, kFev1, kTolerance);

    // A second manoeuvre rejected: Reject segments the stored test again.
    f.blow(4.0);
    f.flow().reject();
    ASSERT_EQ(f.ws().session->test_count, 1);

    // The values window: SVC (row 1) of the best Pre test and of test 1.
    const testing::ValuesTable table = values_table(f.ws());
    EXPECT_NEAR(std::stod(table.at(1, 2)), kSvc, kTolerance);
    EXPECT_NEAR(std::stod(table.at(1, testing::kFirstTestColumn)), kSvc, kTolerance);

    // The report: the SVC row at (L + 2500, 24520), L = 700; the Pre trace (blue, pen 20) rises from the
    // volume axis at 12000 by 4.5 L × 990 per litre = 4455 and stays inside "Volume vs Time" (top 4100).
    const report::ReportDocument document = compose_session_report(f.ws(), nullptr, "");
    ASSERT_FALSE(document.document.pages.empty());
    const report::Page& page = document.document.pages.front();
    int lowest = 0, highest = 1 << 30, lines = 0;
    bool row_found = false, trace_ended = false;
    for (const report::DrawOp& op : page.ops) {
        if (const auto* text = std::get_if<report::TextOp>(&op)) {
            if (text->at == report::Point{700 + 2500, 24520}) {
                row_found = true;
                EXPECT_NEAR(std::stod(text->text), kSvc, kTolerance);
            }
        }
        // The trace is the first run of such lines; the cumulative volume further down keeps the pen.
        const auto* line = std::get_if<report::LineOp>(&op);
        if (line == nullptr || line->pen.width != 20 || line->pen.colour != report::kBlue) {
            trace_ended = lines > 0;
            continue;
        }
        if (trace_ended) continue;
        ++lines;
        lowest = std::max({lowest, line->from.y, line->to.y});
        highest = std::min({highest, line->from.y, line->to.y});
    }
    EXPECT_TRUE(row_found);
    EXPECT_GT(lines, 3000);  // 10 s at 335 samples a second
    EXPECT_EQ(lowest, 12000);
    EXPECT_NEAR(12000 - highest, kSvc * 990, kTolerance * 990);
}

}  // namespace
}  // namespace spiro::workstation::slow_vital_capacity_test
