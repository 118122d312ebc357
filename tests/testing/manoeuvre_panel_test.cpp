// The test panel's logic: curve slots, best-test markers, the best-tests values table and the summary of
// an ended test (advice and differences).
#include "testing/manoeuvre_panel.h"

#include <gtest/gtest.h>

#include <utility>

#include "best_test_fixture.h"
#include "testing/best_tests_table.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/manoeuvre_summary.h"
#include "testing/spiro_mode.h"

namespace spiro::testing {
namespace {

using fixture::store_with;

TEST(TestPanel, SlotsAndMarkers) {
    EXPECT_EQ(slot_test(1), 1);
    EXPECT_TRUE(slot_is_expiratory(1));
    EXPECT_EQ(slot_test(8), 4);
    EXPECT_FALSE(slot_is_expiratory(8));
    EXPECT_EQ(slot_test(11), 6);
    EXPECT_EQ(slot_test(20), 10);

    // Four tests with an expiration each; test 3 is the only post test.
    auto stored = store_with({{false, 4.0, 3.0}, {false, 4.1, 3.1}, {true, 4.2, 3.2}, {false, 4.3, 3.3}});
    core::ses& s = *stored;
    s.rank1_pre_test = 2;
    s.rank1_pre_ins_test = 3;
    s.rank1_post_ins_test = 4;
    s.chosen_pre_ins_test = 4;  // a best click on the lower half of test 4's row
    s.chosen_post_test = 11;    // not a test number: marks nothing
    const BestTestMarkers markers = best_test_markers(s);
    EXPECT_EQ(markers.yellow, (std::vector<int>{3, 6, 8}));
    EXPECT_EQ(markers.blue, (std::vector<int>{8}));
    EXPECT_TRUE(best_test_markers(core::ses{}).yellow.empty());

    // A choice that names a test without an expiration (0.19 L breathed out, below 0.2 L), or a test that is
    // not stored, is marked nowhere; 0.2 L (6 units of 1/30 L) is an expiration and its choice is marked.
    for (const auto& [units, marked] : {std::pair{5.7, false}, std::pair{6.0, true}}) {
        s.test(3).curve_at(1).fvc = units / 30;
        s.chosen_post_test = 3;
        const std::vector<int> blue = marked ? std::vector<int>{8, 5} : std::vector<int>{8};
        EXPECT_EQ(best_test_markers(s).blue, blue) << units;
    }
    s.chosen_post_test = 5;  // test 5 is not stored
    EXPECT_EQ(best_test_markers(s).blue, (std::vector<int>{8}));
}

// Test 1 pre, test 2 pre, test 3 post, with every expiratory value set.
std::unique_ptr<core::ses> table_store() {
    auto s = store_with({{false, 4.0, 3.25, 8.5, 4.0, 3.75}, {false}, {true, 4.5, 3.5, 9, 4.25, 0}});
    core::curve& pre = s->test(1).curve_at(1);
    pre.fev1_fvc = 81.25;
    pre.fev1_fev6 = 81.25;
    pre.fef25 = 7.5;
    pre.fef50 = 5.25;
    pre.fef75 = 2.125;
    s->test(1).curve_at(2).pif = 6.0;
    s->test(3).mvv = 120.5;
    return s;
}

TEST(BestTestsTable, NormalModeRows) {
    auto s = table_store();
    const BestTestsTable table =
        best_tests_table(*s, {3, 1, 0, 1}, core::TestType::fvc, kSpiroModeNormal, {});
    EXPECT_EQ(table.pre_title, "(1-1)");
    EXPECT_EQ(table.post_title, "(3-0)");
    ASSERT_EQ(table.rows.size(), 11u);
    EXPECT_EQ(table.rows[0].label, "FVC");
    EXPECT_EQ(table.rows[0].pre, "    4.00");
    EXPECT_EQ(table.rows[0].post, "    4.50");
    EXPECT_EQ(table.rows[1].label, "Fivc");
    EXPECT_EQ(table.rows[1].pre, "    3.75");
    EXPECT_FALSE(table.rows[1].post.has_value()) << "no post inspiratory test";
    EXPECT_EQ(table.rows[3].label, "Fev1%");
    EXPECT_EQ(table.rows[3].pre, "  81.25");
    EXPECT_EQ(table.rows[9].label, "Pefr");
    EXPECT_EQ(table.rows[9].y, 155);
    EXPECT_EQ(table.rows[9].pre, "    8.50");
    EXPECT_EQ(table.rows[10].label, "Pifr");
    EXPECT_EQ(table.rows[10].pre, "    6.00");
}

TEST(BestTestsTable, PcpSvcAndMvvRows) {
    auto s = table_store();
    const BestTestsTable pcp = best_tests_table(*s, {0, 1, 0, 1}, core::TestType::fvc, kSpiroModePcp, {});
    ASSERT_EQ(pcp.rows.size(), 3u);
    EXPECT_EQ(pcp.rows[0].pre, "    3.3");  // FEV1 3.25 with one decimal, the half away from zero
    EXPECT_EQ(pcp.rows[1].pre, "    4.0");
    EXPECT_EQ(pcp.rows[2].label, "Fev1/Fev6");
    EXPECT_EQ(pcp.rows[2].pre, "    81");
    EXPECT_FALSE(pcp.post_title.has_value());
    EXPECT_FALSE(pcp.rows[0].post.has_value());

    const BestTestsTable svc = best_tests_table(*s, {0, 1, 0, 1}, core::TestType::svc, kSpiroModePcp, {});
    ASSERT_EQ(svc.rows.size(), 1u);
    EXPECT_EQ(svc.rows[0].label, "SVC");
    EXPECT_FALSE(svc.rows[0].pre.has_value()) << "the SVC value needs Normal mode";

    const BestTestsTable mvv = best_tests_table(*s, {3, 0, 0, 0}, core::TestType::mvv, kSpiroModeNormal, {});
    ASSERT_EQ(mvv.rows.size(), 1u);
    EXPECT_EQ(mvv.rows[0].y, 15);
    EXPECT_EQ(mvv.rows[0].post, "120.50");
    EXPECT_FALSE(mvv.rows[0].pre.has_value());
    EXPECT_FALSE(mvv.post_title.has_value()) << "no title for MVV";
}

// The test being ended is test 3; tests 1 and 2 are stored. Its best expiratory segment passes every rule:
// 400 samples, time to peak 0.1 s, FEV6 4.0 against the largest pre FEV6 4.1, PEF 8 against 8.5, FET 7 s,
// back-extrapolated volume 0.1 L.
std::unique_ptr<core::ses> ended_store() {
    auto s = store_with({{false, 4.0, 3.0}, {false, 4.25, 3.5}, {false, 4.0}});
    s->test_count = 2;
    s->rep_fev6_pre_max = 4.1;
    s->rep_pef_pre_max = 8.5;
    core::curve& c = s->test(3).curve_at(1);
    c.start_index = 100;
    c.end_index = 500;
    c.time_to_peak = 0.1;
    c.fev6 = 4.0;
    c.pef = 8;
    c.fet = 7;
    c.end_volume_change = 0.01;
    c.bev = 0.1;
    return s;
}

TEST(TestSummary, AdviceRulesInOrder) {
    const core::UiTexts texts;
    struct Case {
        const char* what;
        void (*change)(core::ses&);
        const char* advice;
    };
    const Case cases[] = {
        {"nothing to say", [](core::ses&) {}, "Acceptable Test"},
        {"329 samples", [](core::ses& s) { s.test(3).curve_at(1).end_index = 429; }, "Blow out longer"},
        {"slow peak", [](core::ses& s) { s.test(3).curve_at(1).time_to_peak = 0.13; }, "Blast out faster"},
        {"slow peak on the second test",
         [](core::ses& s) {
             s.test(3).curve_at(1).time_to_peak = 0.13;
             s.test_count = 1;
         },
         "Acceptable Test"},
        {"FEV6 0.35 L short", [](core::ses& s) { s.test(3).curve_at(1).fev6 = 3.75; }, "Deeper breath"},
        {"PEF 1.5 L/s short", [](core::ses& s) { s.test(3).curve_at(1).pef = 7; }, "Blast out harder"},
        {"early end",
         [](core::ses& s) {
             s.test(3).curve_at(1).fet = 5;
             s.test(3).curve_at(1).end_volume_change = 0.03;
         },
         "Blow out longer"},
        {"hesitation", [](core::ses& s) { s.test(3).curve_at(1).bev = 0.25; },
         "Dont hesistate"},  // 0.25 > 0.2
        {"small hesitation of a large FVC", [](core::ses& s) { s.test(3).curve_at(1).bev = 0.18; },
         "Acceptable Test"},  // 0.18 <= 0.05 x 4.0
        {"the later rule wins",
         [](core::ses& s) {
             s.test(3).curve_at(1).time_to_peak = 0.13;
             s.test(3).curve_at(1).bev = 0.25;
         },
         "Dont hesistate"},
    };
    for (const Case& c : cases) {
        auto s = ended_store();
        c.change(*s);
        EXPECT_EQ(advice_for_test(*s, 3, core::WorkMode::testing, texts), c.advice) << c.what;
    }
    auto s = ended_store();
    EXPECT_EQ(advice_for_test(*s, 3, core::WorkMode::calibration_check, texts), "");
    EXPECT_FALSE(summarise_ended_test(*s, 3, core::TestType::fvc, kSpiroModeNormal,
                                      core::WorkMode::calibration_check, texts)
                     .advice.has_value());
    EXPECT_FALSE(
        summarise_ended_test(*s, 3, core::TestType::mvv, kSpiroModeNormal, core::WorkMode::testing, texts)
            .advice.has_value());
}

TEST(TestSummary, DifferencesToTheNearestTestOfTheSamePhase) {
    const core::UiTexts texts;
    // Stored: 1 pre FVC 4.0 FEV1 3.0; 2 pre 4.25 / 3.5; 3 post 4.125 / 3.25. Ended: 4 pre 4.125 / 3.25.
    auto s = store_with({{false, 4.0, 3.0}, {false, 4.25, 3.5}, {true, 4.125, 3.25}, {false, 4.125, 3.25}});
    s->test_count = 3;
    const TestSummary summary =
        summarise_ended_test(*s, 4, core::TestType::fvc, kSpiroModeNormal, core::WorkMode::testing, texts);
    // FVC: +0.125 to test 1 and -0.125 to test 2: the first of equal magnitudes; the post test (0) is not
    // compared. Below 0.2: green.
    ASSERT_TRUE(summary.fvc_difference.has_value());
    EXPECT_EQ(summary.fvc_difference->value, 0.125);
    EXPECT_FALSE(summary.fvc_difference->red);
    // FEV1: +0.25 and -0.25: red.
    ASSERT_TRUE(summary.fev1_difference.has_value());
    EXPECT_EQ(summary.fev1_difference->value, 0.25);
    EXPECT_TRUE(summary.fev1_difference->red);

    // PCP mode writes no FVC difference; the first test has no differences at all.
    EXPECT_FALSE(
        summarise_ended_test(*s, 4, core::TestType::fvc, kSpiroModePcp, core::WorkMode::testing, texts)
            .fvc_difference.has_value());
    const TestSummary first =
        summarise_ended_test(*s, 1, core::TestType::fvc, kSpiroModeNormal, core::WorkMode::testing, texts);
    EXPECT_FALSE(first.fvc_difference.has_value());
    EXPECT_FALSE(first.fev1_difference.has_value());
    // The only post test has no other test of its phase.
    EXPECT_FALSE(
        summarise_ended_test(*s, 3, core::TestType::fvc, kSpiroModeNormal, core::WorkMode::testing, texts)
            .fev1_difference.has_value());
}

// A test in which the patient did not breathe out: End after quiet breathing leaves a best expiratory segment
// whose volume fell or rose by 0.3 units of 1/30 L (FVC -0.01 L, shown "FVC: -0.01", or 0.01 L), or did not
// change (0 L). Its advice says so instead of "Acceptable Test", and it is compared with no other test nor
// another with it. An expiration counts from 0.2 L (6 units) on, as an inspiration reports an FIVC from
// 0.2 L on; 5.997 units (0.1999 L) do not.
TEST(TestSummary, ATestWithoutExpirationIsNotAcceptableNorCompared) {
    const core::UiTexts texts;
    for (const auto& [units, expired] : {std::pair{-0.3, false}, std::pair{0.0, false}, std::pair{0.3, false},
                                         std::pair{5.997, false}, std::pair{6.0, true}}) {
        auto s = ended_store();
        s->test(3).curve_at(1).fvc = units / 30;
        s->test(3).curve_at(1).fev1 = units / 30;
        const TestSummary summary = summarise_ended_test(*s, 3, core::TestType::fvc, kSpiroModeNormal,
                                                         core::WorkMode::testing, texts);
        ASSERT_TRUE(summary.advice.has_value());
        EXPECT_EQ(*summary.advice, expired ? "Acceptable Test" : "No expiration - blow out") << units;
        EXPECT_EQ(summary.fvc_difference.has_value(), expired) << units;
        EXPECT_EQ(summary.fev1_difference.has_value(), expired) << units;
    }
    // A stored test without expiration is no partner: test 3 (4.0 L) is compared with test 1 (8.5 L: 4.0 -
    // 8.5 = -4.5), not with the nearer test 2 (-0.01 L: 4.01).
    auto s = ended_store();
    s->test(1).curve_at(1).fvc = 8.5;
    s->test(2).curve_at(1).fvc = -0.3 / 30;
    const TestSummary summary =
        summarise_ended_test(*s, 3, core::TestType::fvc, kSpiroModeNormal, core::WorkMode::testing, texts);
    ASSERT_TRUE(summary.fvc_difference.has_value());
    EXPECT_EQ(summary.fvc_difference->value, -4.5);
    // With test 1 quiet as well, no test of the phase remains to compare with.
    s->test(1).curve_at(1).fvc = 0;
    EXPECT_FALSE(
        summarise_ended_test(*s, 3, core::TestType::fvc, kSpiroModeNormal, core::WorkMode::testing, texts)
            .fvc_difference.has_value());
}

// A ventilation test without an expiration is told so as a forced one is: an inspiration alone (no
// expiratory segment at all) or a best expiration below 0.2 L (5.997 units of 1/30 L). From 0.2 L (6 units)
// on it has an expiration and, as every ventilation test with one, no advice and no differences. A slow test
// gets no advice either way, since a vital capacity may be breathed in.
TEST(TestSummary, AVentilationTestWithoutExpirationIsToldSo) {
    const core::UiTexts texts;
    const auto summary_of = [&](const core::ses& s, core::TestType type) {
        return summarise_ended_test(s, 3, type, kSpiroModeNormal, core::WorkMode::testing, texts);
    };
    auto inspiration_only = ended_store();
    inspiration_only->test(3).best_exp_curve = 0;
    EXPECT_EQ(summary_of(*inspiration_only, core::TestType::mvv).advice, "No expiration - blow out");
    EXPECT_FALSE(summary_of(*inspiration_only, core::TestType::svc).advice.has_value());
    for (const auto& [units, expired] :
         {std::pair{5.997, false}, std::pair{6.0, true}, std::pair{45.0, true}}) {
        auto s = ended_store();
        s->test(3).curve_at(1).fvc = units / 30;
        const TestSummary mvv = summary_of(*s, core::TestType::mvv);
        EXPECT_EQ(mvv.advice, expired ? std::nullopt : std::optional<std::string>("No expiration - blow out"))
            << units;
        EXPECT_FALSE(mvv.fvc_difference.has_value()) << units;
        EXPECT_FALSE(summary_of(*s, core::TestType::svc).advice.has_value()) << units;
    }
}

// The red limit compares decimal litres: FVC 1.2 L against 1.0 L (36 and 30 units of 1/30 L) differ by
// 0.19999999999999996 in binary, which is the 0.2 L of the limit; 1.1999 L is 0.1 mL short of it.
TEST(TestSummary, TheRedLimitComparesDecimalLitres) {
    const core::UiTexts texts;
    for (const auto& [ended, red] : {std::pair{36.0, true}, std::pair{35.997, false}}) {
        auto s = store_with({{false, 30.0 / 30, 1.0}, {false, ended / 30, 1.0}});
        const TestSummary summary = summarise_ended_test(*s, 2, core::TestType::fvc, kSpiroModeNormal,
                                                         core::WorkMode::testing, texts);
        ASSERT_TRUE(summary.fvc_difference.has_value());
        EXPECT_EQ(summary.fvc_difference->red, red) << ended;
    }
}

}  // namespace
}  // namespace spiro::testing
