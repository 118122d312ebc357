// The test workflow in virtual time with simulated spirometers: Start, the blow, End, Accept and Reject.
#include "testing/test_workflow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "workflow_fixture.h"

namespace spiro::testing {
namespace {

TEST(TestWorkflow, Smoke) {
    WorkflowFixture f;
    EXPECT_EQ(f.ws().device.link.device_ready, 1);
    f.blow(4.5);
    // The blow is stored as the session's first test.
    const core::tidal& t = f.ws().session.test(1);
    std::printf("n=%d curves=%d best=%d/%d running=%d awaiting=%d\n", t.n_samples, t.curve_count, t.best_exp_curve,
                t.best_ins_curve, f.ws().testing.test_running, f.ws().testing.awaiting_accept);
    // A best curve number of 0 means no segment was found, so curve values print only when one
    // exists.
    if (t.best_exp_curve > 0) std::printf("fvc=%f fev1=%f pef=%f\n", t.curve_at(t.best_exp_curve).fvc, t.curve_at(t.best_exp_curve).fev1, t.curve_at(t.best_exp_curve).pef);
    f.flow().accept();
    std::printf("count=%d next=%d rank1=%d status=%s\n", f.ws().session.test_count, f.ws().session.next_test,
                f.ws().session.rank1_pre_test, f.ws().device.link.status_bar.static_text3.c_str());
    // Prints each text the fixture collected.
    for (auto& s : f.texts()) std::printf("msg %s\n", s.c_str());
}

}  // namespace
}  // namespace spiro::testing
