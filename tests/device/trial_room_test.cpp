#include "device/trial_room.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "calibration/coefficient_set.h"
#include "device/report_builder.h"
#include "device/simulator/simulator_setup.h"
#include "device/standalone_acquisition.h"
#include "testing/manoeuvre_analysis.h"

namespace spiro::device {
namespace {

TEST(TrialRoom, CountsRunsOfOneSignAndKeepsRoomForEachRecord) {
    struct Case {
        std::vector<double> flows;
        std::int32_t runs;
    };
    // Zero flows neither end nor extend a run, as the analysis cuts them.
    const std::vector<Case> cases{
        {{}, 0},
        {{0, 0, 0}, 0},
        {{-1, -2, 0, -1}, 1},
        {{-1, -2, 0, -1, 3, 0, 2, -1}, 3},  // out, in, out again
        {{5, -5, 5, -5, 5}, 5},
    };
    for (const Case& c : cases) {
        core::test_record test;
        TrialRoom room;
        for (const double flow : c.flows) note_stored_flow(room, test, flow);
        EXPECT_EQ(room.runs, c.runs);
        EXPECT_TRUE(test.curves.empty()) << "only the storage grows, never the records";
        // Room for records 1..runs (record 0 is unused) once there is a run; none is made before.
        const std::size_t needed = c.runs == 0 ? 0 : static_cast<std::size_t>(c.runs) + 1;
        EXPECT_GE(test.curves.capacity(), needed);
    }
}

TEST(TrialRoom, KeepsTheRecordsHeldAndStopsAtTheLastTrialRecord) {
    core::test_record test;
    test.curves.resize(4);
    test.curves[3].fvc = 2.5;
    TrialRoom room;
    // kMaxCurves + 100 runs alternating between breathing out and in.
    for (int i = 0; i < core::kMaxCurves + 100; ++i) note_stored_flow(room, test, i % 2 == 0 ? -1.0 : 1.0);
    EXPECT_EQ(room.runs, core::kMaxCurves + 100);
    ASSERT_EQ(test.curves.size(), 4u);
    EXPECT_EQ(test.curves[3].fvc, 2.5);
    // Records 0..kMaxCurves: the runs past the last trial record get no room, as they get no record.
    EXPECT_EQ(test.curves.capacity(), static_cast<std::size_t>(core::kMaxCurves) + 1);
}

// The longest test at 335 Hz of the simulated spirometer's demonstration (a baseline with its jitter, then
// forced blows), recorded report by report from Start until it ends itself at the sample limit.
core::test_record recorded_demonstration() {
    StandaloneSetup setup;
    setup.exp_coef = calibration::default_calibration.exp;
    setup.ins_coef = calibration::default_calibration.ins;
    auto engine = std::make_unique<StandaloneAcquisition>(setup);
    engine->start();
    std::vector<std::int32_t> counts;
    const simulator::SpirometerScript script = simulator::demonstration_script(335);
    for (const auto& unit : script.units()) {
        if (unit.type == simulator::SpirometerScript::Unit::Type::sample) counts.push_back(unit.count);
    }
    for (std::size_t i = 0; engine->end() == TestEnd::none && i < 30000; i += 4) {
        std::array<std::int32_t, 4> four{};
        for (std::size_t k = 0; k < 4; ++k) four[k] = counts[(i + k) % counts.size()];
        engine->receive(sixty_five_byte_report(four));
        engine->tick();
    }
    EXPECT_EQ(engine->end(), TestEnd::sample_limit);
    return engine->take_test();
}

void expect_same_trials(const core::test_record& a, const core::test_record& b) {
    ASSERT_EQ(a.curve_count, b.curve_count);
    ASSERT_EQ(a.curves.size(), b.curves.size());
    EXPECT_EQ(a.best_exp_curve, b.best_exp_curve);
    EXPECT_EQ(a.best_ins_curve, b.best_ins_curve);
    for (std::size_t k = 1; k < a.curves.size(); ++k) {
        const core::curve &x = a.curves[k], &y = b.curves[k];
        EXPECT_EQ(x.expiratory, y.expiratory) << k;
        EXPECT_EQ(x.start_index, y.start_index) << k;
        EXPECT_EQ(x.end_index, y.end_index) << k;
        EXPECT_EQ(x.segment_mark, y.segment_mark) << k;
        EXPECT_EQ(x.zero_index, y.zero_index) << k;
        EXPECT_EQ(x.peak, y.peak) << k;
        EXPECT_EQ(x.peak_index, y.peak_index) << k;
        for (auto field : {&core::curve::fvc, &core::curve::fivc, &core::curve::fev1, &core::curve::pef,
                           &core::curve::pif, &core::curve::fef2575, &core::curve::fet, &core::curve::bev,
                           &core::curve::end_volume_change, &core::curve::end_window}) {
            EXPECT_EQ(x.*field, y.*field) << k;
        }
    }
}

// End cuts the quiet baseline's jitter into hundreds of trial records; their storage was made while the
// test recorded, so End fills it in place, and the records are those of a record grown at End.
TEST(TrialRoom, EndCutsARecordedTestIntoStorageMadeWhileRecording) {
    core::test_record recorded = recorded_demonstration();
    core::test_record grown_at_end = recorded;
    grown_at_end.curves = {};  // no room made: the analysis grows the storage itself
    auto held = std::make_unique<core::ses>();  // a whole session is too large for the stack
    core::ses& session = *held;
    session.sample_rate = 335;
    session.test(1) = std::move(recorded);
    const core::curve* storage = session.test(1).curves.data();

    testing::analyse_ended_test(session, 1, {});
    const core::test_record& ended = session.test(1);
    EXPECT_GT(ended.curve_count, 100);
    EXPECT_EQ(ended.curves.data(), storage) << "End grew the trial storage";

    session.test(2) = std::move(grown_at_end);
    testing::analyse_ended_test(session, 2, {});
    expect_same_trials(ended, session.test(2));
}

}  // namespace
}  // namespace spiro::device
