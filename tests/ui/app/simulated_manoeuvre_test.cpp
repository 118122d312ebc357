// The running program's simulated spirometer ("spiro100") behaves as a device with a person at it: it rests
// at its baseline until the toolbar's Start, rests on through Start's baseline, then performs the test's
// manoeuvre once: the forced expiration for an FVC test, the slow vital capacity manoeuvre (quiet breaths, a
// full slow inspiration, a full slow expiration) for an SVC test. Start and End are pressed on the toolbar;
// the simulated devices and the acquisition tick run in virtual time, as the program's timers run them.
#include <gtest/gtest.h>

#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/workflow_wiring.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/store_units.h"
#include "device/device_state.h"
#include "device/report_ring.h"
#include "simulated_spirometer_shell.h"
#include "testing/testing_state.h"
#include "ui/testing/main_window.h"
#include "workstation/workstation.h"

namespace spiro::app::simulated_manoeuvre_test {
namespace {

using std::chrono::milliseconds;

// The first sample of a ring slot by the report layout: (high AND 0x3F) x 64 + (low AND 0x3F), / 4 rounded.
int first_sample(const device::RingSlot& slot) {
    return static_cast<int>(((slot[7] & 0x3F) * 64 + (slot[8] & 0x3F)) / 4.0 + 0.5);
}

class SimulatedManoeuvreTest : public SimulatedSpirometerShellTest {
  protected:
    SimulatedManoeuvreTest() {
        // After every acquisition tick, the first sample of a report the ring has newly taken is kept.
        after_tick = [this] {
            const device::ReportRing& ring = ws().device->ring;
            if (ring.hid_ring_write != ring_seen) {
                ring_seen = ring.hid_ring_write;
                streamed.push_back(first_sample(ring.hid_ring[static_cast<std::size_t>(ring_seen)]));
            }
        };
        make_shell();
        shell->start();
        shell->complete_start();  // as after the main window's first paint
    }

    // Presses Start on the toolbar, and End `after` it; returns once Start's test loop has returned.
    void record_test(milliseconds after) {
        ASSERT_TRUE(button("SpeedButton3")->isEnabled());
        time.call_at(time.elapsed() + after, [this] { button("SpeedButton1")->click(); });
        button("SpeedButton3")->click();
        ASSERT_EQ(ws().testing->test_finished, 1);
    }

    // The test just recorded.
    const core::test_record& recorded() { return ws().session->test(ws().session->next_test); }

    // Litres moved by a segment, from its volume trace.
    static double segment_litres(const core::curve& segment) {
        return core::litres_from_units(std::abs(segment.end_volume - segment.start_volume));
    }
    // The expiratory (or inspiratory) segment of `test` that moved the most air.
    static const core::curve* largest_segment(const core::test_record& test, bool expiratory) {
        const core::curve* largest = nullptr;
        for (int k = 1; k <= test.curve_count; ++k) {
            const core::curve& c = test.curve_at(k);
            if ((c.expiratory == 1) == expiratory &&
                (largest == nullptr || segment_litres(c) > segment_litres(*largest)))
                largest = &c;
        }
        return largest;
    }
    static const core::curve* largest_expiration(const core::test_record& test) {
        return largest_segment(test, true);
    }
    // The raw samples of Start's baseline window (samples 76..475 of the test), lowest and highest.
    static std::pair<int, int> baseline_window_range(const core::test_record& test) {
        const auto first = test.samples.begin() + 76;
        const auto [lowest, highest] = std::minmax_element(first, first + 400);
        return {*lowest, *highest};
    }

    std::int32_t ring_seen = -1;
    std::vector<int> streamed;  // the first sample of every report the ring took
};

// Between tests the spirometer rests: twenty seconds at its baseline of 512 counts with the sensor's noise
// of one count, no blow (a forced expiration of 8.5 L/s reads some 200 counts above it).
TEST_F(SimulatedManoeuvreTest, TheSpirometerRestsUntilStart) {
    ready_for_a_test();
    streamed.clear();
    time.wait(milliseconds(20000));
    ASSERT_GT(streamed.size(), 1500u);  // 84 reports a second
    EXPECT_GE(*std::min_element(streamed.begin(), streamed.end()), 511);
    EXPECT_LE(*std::max_element(streamed.begin(), streamed.end()), 513);
}

// An FVC test: the baseline is flat, and the forced blow after it is measured, three seconds after Start.
// The blow is scripted as 8.5 e^(-8.5 t / 4.2) L/s after a 50 ms rise, cut at six seconds: at the end of
// the rise the flow is 8.5 x e^(-2.024 x 0.05) = 7.68 L/s; it breathes out 4.2 L less what the rise leaves
// out (about 8.5 x 0.05 / 2 = 0.21 L, the decay in the rise aside): about 3.99 L. Both are read under BTPS.
TEST_F(SimulatedManoeuvreTest, AnFvcTestMeasuresTheForcedBlowAfterAFlatBaseline) {
    ready_for_a_test();
    ASSERT_EQ(ws().core->store.test_type, core::TestType::fvc);
    record_test(milliseconds(15000));
    const core::test_record& test = recorded();
    const auto [lowest, highest] = baseline_window_range(test);
    EXPECT_GE(lowest, 511);
    EXPECT_LE(highest, 513);
    EXPECT_NEAR(test.test_baseline, 512, 1);

    const double btps = ws().session->btps_exp_factor;
    ASSERT_GT(btps, 1.0);
    ASSERT_GT(test.best_exp_curve, 0);
    const core::curve& best = test.curve_at(test.best_exp_curve);
    EXPECT_NEAR(best.fvc, 3.99 * btps, 0.04 * 3.99 * btps);
    // The program's moving-average smoothing only lowers the sharp peak a little.
    EXPECT_GT(best.pef, 0.9 * 7.68 * btps);
    EXPECT_LT(best.pef, 1.01 * 7.68 * btps);
    EXPECT_EQ(largest_expiration(test), &best);
    // The blow begins once the person has rested 3 s from the test's start: 3 x 335 = 1005 samples after
    // the test's first sample, to within two reports (the simulation step that sees the test recording,
    // the segment's first sample). A spirometer blowing on its own schedule blows at any moment.
    EXPECT_NEAR(best.start_index, 1005, 8);
}

// End stops the person: pressed a second into the blow, the spirometer rests at once, so nothing of the
// blow falls into the next Start's baseline; the next Start gets the whole manoeuvre after its baseline.
TEST_F(SimulatedManoeuvreTest, EndStopsTheManoeuvreAndTheNextStartPerformsItAgain) {
    ready_for_a_test();
    record_test(milliseconds(4000));  // 3 s of rest, then a second of the forced blow
    EXPECT_GT(core::litres_from_units(
                  recorded().vol_flow[static_cast<std::size_t>(recorded().n_samples - 5)].volume),
              3.0);
    streamed.clear();
    time.wait(milliseconds(8000));  // the blow's inspiration would come some 6 s after its start
    ASSERT_GT(streamed.size(), 600u);
    EXPECT_GE(*std::min_element(streamed.begin(), streamed.end()), 511);
    EXPECT_LE(*std::max_element(streamed.begin(), streamed.end()), 513);

    record_test(milliseconds(15000));
    const core::test_record& test = recorded();
    const auto [lowest, highest] = baseline_window_range(test);
    EXPECT_GE(lowest, 511);
    EXPECT_LE(highest, 513);
    ASSERT_GT(test.best_exp_curve, 0);
    EXPECT_NEAR(test.curve_at(test.best_exp_curve).fvc, 3.99 * ws().session->btps_exp_factor, 0.16);
}

// An SVC test (the toolbar's test type pressed once: FVC, then SVC): after the flat baseline the person
// breathes quietly, breathes in fully and slowly, then out fully and slowly: 4.5 L over 10 s, read under
// BTPS as 4.5 x BTPS. The slow expiration is the test's largest expiratory segment, whichever segment the
// analysis then takes as the best.
TEST_F(SimulatedManoeuvreTest, AnSvcTestRecordsTheSlowVitalCapacityManoeuvre) {
    ready_for_a_test();
    button("SpeedButton10")->click();
    ASSERT_EQ(ws().core->store.test_type, core::TestType::svc);
    // 3 s of rest, three quiet breaths of 3.5 s, 4 s in, 10 s out: 27.5 s; End at 32 s.
    record_test(milliseconds(32000));
    const core::test_record& test = recorded();
    const auto [lowest, highest] = baseline_window_range(test);
    EXPECT_GE(lowest, 511);
    EXPECT_LE(highest, 513);

    const double btps = ws().session->btps_exp_factor;
    const core::curve* slow = largest_expiration(test);
    ASSERT_NE(slow, nullptr);
    EXPECT_NEAR(segment_litres(*slow), 4.5 * btps, 0.03 * 4.5 * btps);
    // It lasts the ten seconds of the slow expiration (the segment's ends lie where the flow is small).
    const double seconds = (slow->end_index - slow->start_index) / 335.0;
    EXPECT_GT(seconds, 8.0);
    EXPECT_LT(seconds, 10.5);
    // Before it, the full slow inspiration of 3 L, read under the inspiratory BTPS factor.
    const core::curve* full_in = largest_segment(test, false);
    ASSERT_NE(full_in, nullptr);
    EXPECT_LT(full_in->end_index, slow->start_index + 10);
    EXPECT_NEAR(segment_litres(*full_in), 3.0 * ws().session->btps_ins_factor,
                0.03 * 3.0 * ws().session->btps_ins_factor);
}

}  // namespace
}  // namespace spiro::app::simulated_manoeuvre_test
