// The flow lookup table: fills, lookups, mouse editing and the random search.
#include "calibration/flow_lookup_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "calibration/working_set.h"

namespace spiro::calibration {
namespace {

TEST(FlowLookupTable, ReadFromTheBuiltInSetEqualsThePolynomial) {
    CalibrationState state;
    state.flow_table.fill(9);  // entries past 512 keep what they hold
    const auto& e = default_calibration.exp;
    read_coefficients_into_tables(state, {e[0], e[1], e[2], e[3], e[4], 0, 0, 0});
    EXPECT_EQ(state.flow_table[0], 0.0);
    for (int k : {1, 100, 390, 512}) {
        const double x = k;
        const double exp =
            e[0] * x + e[1] * x * x + e[2] * x * x * x + e[3] * x * x * x * x + e[4] * x * x * x * x * x;
        EXPECT_NEAR(state.flow_table[k], exp, 1e-9) << k;
        EXPECT_EQ(state.flow_table_reference[k], state.flow_table[k]) << k;  // both curves coincide
    }
    EXPECT_EQ(state.flow_table[513], 9.0);
}

TEST(FlowLookupTable, LookupRoundsTheSignalAndGivesNoFlowOutsideTheTable) {
    LookupTable table{};
    for (int i = 0; i < kTableEntries; ++i) table[i] = 1 + i / 10.0;
    struct Case {
        double counts, flow;
    } cases[] = {
        {100.4, 11.0},   {100.5, 11.1},  // entries 100 and 101
        {-0.4, 1.0},     {-0.6, 1.0},    // trunc(0.1) and trunc(-0.1): entry 0
        {-1.6, 0.0},                     // an inspiratory sample: entry −1 does not exist
        {1024.4, 103.4}, {1024.5, 0.0}, {5000, 0.0}, {std::nan(""), 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(table_flow(table, c.counts), c.flow) << c.counts;
}

// On a 600 x 400 picture with zero flow at row 300: the entry X takes (300 − Y) / 10.
TEST(FlowLookupTable, MouseEditingWritesOnlyInsideThePicture) {
    LookupTable table{};
    EXPECT_TRUE(edit_flow_table(table, 100, 250, 600, 400));
    EXPECT_EQ(table[100], 5.0);
    EXPECT_TRUE(edit_flow_table(table, 0, 399, 600, 400));
    EXPECT_EQ(table[0], -9.9);
    const LookupTable before = table;
    for (const auto& [x, y] : {std::pair{-1, 250}, {600, 250}, {1025, 250}, {100, -1}, {100, 400}})
        EXPECT_FALSE(edit_flow_table(table, x, y, 600, 400)) << x << "," << y;
    EXPECT_EQ(table, before);
}

// A test whose best expiratory curve holds `samples` samples `signal` counts above its baseline.
void put_stroke(core::ses& session, int slot, int samples, double signal) {
    core::test_record& t = session.test(slot);
    t.test_baseline = 500;
    t.n_samples = samples;
    t.smoothed.assign(static_cast<std::size_t>(samples), 500 + signal);
    t.curve_count = 1;
    t.best_exp_curve = 1;
    t.curve_at(1).start_index = 0;
    t.curve_at(1).end_index = samples - 1;
}

TEST(FlowLookupTable, StrokeVolumeReadsOnlyTheTestsSamples) {
    LookupTable table{};
    table[8] = 2.0;
    core::ses session;
    put_stroke(session, 1, 335, 8);
    EXPECT_DOUBLE_EQ(FlowTableSearch::stroke_volume(table, session.test(1)), 2.0);  // 335 × 2 / 335
    session.test(1).curve_at(1).start_index = -50;
    session.test(1).curve_at(1).end_index = 100000;
    EXPECT_DOUBLE_EQ(FlowTableSearch::stroke_volume(table, session.test(1)), 2.0);
    session.test(1).best_exp_curve = 7;  // no such curve
    EXPECT_DOUBLE_EQ(FlowTableSearch::stroke_volume(table, session.test(1)), 0.0);
    // Samples below the baseline (negative table indexes) read no flow, even from a table that has flow
    // everywhere.
    table.fill(1.0);
    put_stroke(session, 2, 100, -3);
    EXPECT_DOUBLE_EQ(FlowTableSearch::stroke_volume(table, session.test(2)), 0.0);
}

// The search's first iterations with scripted draws (entry, then value × 1000), on one stroke of 335
// samples at 8 counts: the straight start i / 8 gives it 1 L (E = 2 + 9 × 3 = 29) and is not changed by
// the smoothing, which keeps every straight stretch.
TEST(FlowLookupTable, SearchKeepsAndRestoresEntriesAsItsStepsSay) {
    std::deque<int> draws = {100, 1000, 8, 1100, 8, 0};
    FlowTableSearch search([&draws](int n) {
        const int value = draws.front();
        draws.pop_front();
        EXPECT_LT(value, n);
        return value;
    });
    core::ses session;
    put_stroke(session, 1, 335, 8);
    LookupTable table{};
    LookupTable backup{};
    search.start(table);
    EXPECT_EQ(table[510], 510 / 8.0);
    EXPECT_EQ(table[511], 0.0);

    // 1. Entry 100 drawn at 1.0, below entry 99 (12.375): put back to 12.5. E = 29 is the best so far.
    ASSERT_TRUE(search.run(table, backup, session, 1));
    EXPECT_EQ(table[100], 12.5);
    EXPECT_EQ(backup[100], 12.5);
    EXPECT_DOUBLE_EQ(search.error(), 29.0);
    EXPECT_DOUBLE_EQ(search.best(), 29.0);
    EXPECT_EQ(search.entry(), 100);

    // 2. Entry 8 at 1.1 lies between 0.875 and 1.125 and stays. Smoothing: entry 7 becomes
    // (0.75 + 8.75 + 1.1) / 12, then entry 8 (entry 7 + 11 + 1.125) / 12, the stroke's new volume.
    ASSERT_TRUE(search.run(table, backup, session, 1));
    const double entry7 = (0.75 + 8.75 + 1.1) / 12;
    const double entry8 = (entry7 + 11 + 1.125) / 12;
    EXPECT_DOUBLE_EQ(table[8], entry8);
    EXPECT_NEAR(search.volumes()[0], entry8, 1e-12);  // 335 × entry 8 / 335
    EXPECT_NEAR(search.error(), 3 - entry8 + 27, 1e-12);
    EXPECT_EQ(search.best(), search.error());

    // 3. Entry 8 at 0 lies below entry 7 and is put back; the smoothing then lowers the stroke's entry, the
    // error rises above the best, and entries 7, 8 and 9 take what their backups hold: 7 and 9 were never
    // backed up (0), 8 holds its value before this iteration.
    const double best = search.best();
    ASSERT_TRUE(search.run(table, backup, session, 1));
    EXPECT_GT(search.error(), best);
    EXPECT_EQ(search.best(), best);
    EXPECT_EQ(table[7], 0.0);
    EXPECT_EQ(table[8], entry8);
    EXPECT_EQ(table[9], 0.0);

    // Stopped, it runs no further iteration.
    search.stop();
    EXPECT_FALSE(search.run(table, backup, session, 5));
    EXPECT_EQ(search.iteration(), 3);
}

TEST(FlowLookupTable, SeededSearchRepeats) {
    const auto draws = [](std::uint32_t seed) {
        FlowTableSearch::Random random = FlowTableSearch::seeded(seed);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(random(510));
        return out;
    };
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));
}

}  // namespace
}  // namespace spiro::calibration
