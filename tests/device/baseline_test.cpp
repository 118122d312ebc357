#include "device/baseline.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace spiro::device {
namespace {

struct PhaseResult {
    BaselineStep last;
    std::vector<std::int32_t> progress;
};

// Runs the phase as the tick does: four samples stored per report, then one baseline step, until the
// phase ends (count 476) or restarts. sample(i) gives sample i of the test.
PhaseResult run_phase(BaselineState& s, core::test_record& test, bool test_running,
                      const std::function<std::int32_t(int)>& sample) {
    PhaseResult result;
    while (true) {
        std::array<std::int32_t, 4> samples{};
        for (int j = 0; j < 4; ++j) samples[static_cast<std::size_t>(j)] = sample(s.baseline_count + j);
        s.baseline_count += 4;
        s.channel_index1 += 1;
        result.last = get_baseline(s, samples, test_running, test);
        if (result.last.progress >= 0) result.progress.push_back(result.last.progress);
        if (result.last.outcome != BaselineOutcome::ignored &&
            result.last.outcome != BaselineOutcome::collecting) {
            return result;
        }
    }
}

// Samples 0..75 far away (the sensor settles); the window cycles through low..low + spread.
std::function<std::int32_t(int)> window_of(std::int32_t low, std::int32_t spread) {
    return [=](int i) { return i < 76 ? 900 : low + (i - 76) % (spread + 1); };
}

TEST(Baseline, QuietWindowIsTakenAsTheMeanOfSamples76To475) {
    BaselineState s;
    core::test_record test;
    const PhaseResult r = run_phase(s, test, true, window_of(500, 9));
    EXPECT_EQ(r.last.outcome, BaselineOutcome::accepted);
    EXPECT_EQ(s.baseline_count, 476);
    // 400 samples cycling 500..509: 40 full cycles with mean 504.5; samples 0..75 (900) are ignored.
    EXPECT_DOUBLE_EQ(s.baseline, 504.5);
    EXPECT_DOUBLE_EQ(test.test_baseline, 504.5);
    EXPECT_EQ(s.baseline_taken, 1);
    // Progress trunc(count / 4) − 20 from count 80 (0) to 476 (99, shown as 100).
    ASSERT_EQ(r.progress.size(), 100u);
    EXPECT_EQ(r.progress.front(), 0);
    EXPECT_EQ(r.progress[98], 98);
    EXPECT_EQ(r.progress.back(), 100);
}

TEST(Baseline, StabilityLimitIsNineCountsThirtyWhenForcedAndNoneWhenSkipped) {
    struct Case {
        std::int32_t spread;
        std::uint8_t force, skip;
        BaselineOutcome expected;
    };
    const Case cases[] = {
        {9, 0, 0, BaselineOutcome::accepted},   {10, 0, 0, BaselineOutcome::restarted},
        {10, 1, 0, BaselineOutcome::accepted},  {30, 1, 0, BaselineOutcome::accepted},
        {31, 1, 0, BaselineOutcome::restarted}, {200, 0, 1, BaselineOutcome::accepted},
    };
    for (const Case& c : cases) {
        BaselineState s;
        s.force_baseline = c.force;
        s.skip_settle = c.skip;
        core::test_record test;
        EXPECT_EQ(run_phase(s, test, true, window_of(500, c.spread)).last.outcome, c.expected)
            << "spread " << c.spread << " force " << int(c.force) << " skip " << int(c.skip);
    }
}

TEST(Baseline, UnquietWindowStartsThePhaseOverAtSampleZero) {
    BaselineState s;
    core::test_record test;
    test.test_baseline = 1;
    const PhaseResult r = run_phase(s, test, true, window_of(500, 10));
    EXPECT_EQ(r.last.outcome, BaselineOutcome::restarted);
    EXPECT_EQ(s.baseline_count, 0);  // the next report is stored at index 0 again
    EXPECT_EQ(s.channel_index1, 0);
    EXPECT_EQ(s.baseline_sum, 0);
    EXPECT_EQ(s.baseline_taken, 0);
    EXPECT_DOUBLE_EQ(test.test_baseline, 1);  // not taken

    // A quiet second window is then accepted on its own samples.
    const PhaseResult again = run_phase(s, test, true, window_of(300, 0));
    EXPECT_EQ(again.last.outcome, BaselineOutcome::accepted);
    EXPECT_DOUBLE_EQ(s.baseline, 300);
}

TEST(Baseline, ReprocessingSetsTheBaselineWithoutTheStabilityTest) {
    BaselineState s;
    core::test_record test;
    const PhaseResult r = run_phase(s, test, false, window_of(500, 100));
    EXPECT_EQ(r.last.outcome, BaselineOutcome::measured);
    // 400 samples cycling 500..600 (101 values): 3 full cycles (mean 550) and 97 samples 500..596 (mean 548).
    EXPECT_DOUBLE_EQ(test.test_baseline, (303 * 550.0 + 97 * 548.0) / 400);
    EXPECT_EQ(s.baseline_taken, 0);
}

}  // namespace
}  // namespace spiro::device
