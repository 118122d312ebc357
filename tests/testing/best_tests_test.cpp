// Ranking of the stored tests, the choices in force and the repeatability figures.
#include "testing/best_tests.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis_fixture.h"
#include "best_test_fixture.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/repeatability.h"

namespace spiro::testing {
namespace {

using fixture::store_with;
using fixture::Trial;

// Three pre tests and one post test:
//   test 1 pre   FVC 3.5   FEV1 3.5   (sum 7.0)   FIVC 3.25  PEF 8    FEV6 3.5
//   test 2 pre   FVC 4.0   FEV1 3.4   (sum 7.4)   FIVC 3.5   PEF 8    FEV6 3.875
//   test 3 pre   FVC 3.75  FEV1 3.25  (sum 7.0)   FIVC 3.5   PEF 7.5  FEV6 3.75
//   test 4 post  FVC 4.5   FEV1 3.0               no inspiratory segment, PEF 9, FEV6 4.25
std::unique_ptr<core::ses> four_tests() {
    return store_with({{false, 3.5, 3.5, 8, 3.5, 3.25},
                       {false, 4.0, 3.4, 8, 3.875, 3.5},
                       {false, 3.75, 3.25, 7.5, 3.75, 3.5},
                       {true, 4.5, 3.0, 9, 4.25, 0}});
}

TEST(BestTests, FourTestsRankChooseAndRepeat) {
    auto s = four_tests();
    s->chosen_pre_test = 1;  // the operator picked test 1 for the pre FVC + FEV1 choice
    rank_tests(*s);
    fill_choices_in_force(*s);
    find_variance(*s);

    // Pre by FVC + FEV1: test 1 takes place 1; test 2 (7.4) pushes it to 2; test 3 (7.0 >= 7.0) goes before
    // test 1, so the later of two equal tests wins.
    EXPECT_EQ(s->rank1_pre_test, 2);
    EXPECT_EQ(s->rank2_pre_test, 3);
    EXPECT_EQ(s->rank3_pre_test, 1);
    // Pre by FIVC: 3.25 (1), then 3.5 (2) first, then 3.5 (3) before it.
    EXPECT_EQ(s->rank1_pre_ins_test, 3);
    EXPECT_EQ(s->rank2_pre_ins_test, 2);
    EXPECT_EQ(s->rank3_pre_ins_test, 1);
    // The post group has one test; it has no inspiratory segment, so it takes no FIVC place.
    EXPECT_EQ(s->rank1_post_test, 4);
    EXPECT_EQ(s->rank2_post_test, 0);
    EXPECT_EQ(s->rank3_post_test, 0);
    EXPECT_EQ(s->rank1_post_ins_test, 0);
    EXPECT_EQ(s->rank2_post_ins_test, 0);

    // Choices in force: the ranks, with the operator's choice replacing the best only.
    EXPECT_EQ(s->best_pre_test, 1);
    EXPECT_EQ(s->second_pre_test, 3);
    EXPECT_EQ(s->third_pre_test, 1);
    EXPECT_EQ(s->best_pre_ins_test, 3);
    EXPECT_EQ(s->second_pre_ins_test, 2);
    EXPECT_EQ(s->third_pre_ins_test, 1);
    EXPECT_EQ(s->best_post_test, 4);
    EXPECT_EQ(s->second_post_test, 0);
    EXPECT_EQ(s->best_post_ins_test, 0);
    // The rank still names test 2, and the shown tests follow the choice.
    EXPECT_EQ(s->rank1_pre_test, 2);
    EXPECT_EQ(shown_best_tests(*s), (BestTests{4, 1, 0, 3}));

    // Repeatability: largest and second largest per group.
    EXPECT_EQ(s->rep_fvc_pre_max, 4.0);
    EXPECT_EQ(s->rep_fvc_pre_second, 3.75);
    EXPECT_EQ(s->rep_fev1_pre_max, 3.5);
    EXPECT_EQ(s->rep_fev1_pre_second, 3.4);
    EXPECT_EQ(s->rep_pef_pre_max, 8.0);  // tests 1 and 2 share the maximum: the second equals it
    EXPECT_EQ(s->rep_pef_pre_second, 8.0);
    EXPECT_EQ(s->rep_fev6_pre_max, 3.875);
    EXPECT_EQ(s->rep_fev6_pre_second, 3.75);
    EXPECT_EQ(s->rep_fvc_post_max, 4.5);  // one post test: second 0
    EXPECT_EQ(s->rep_fvc_post_second, 0.0);
    EXPECT_EQ(s->rep_fev1_post_max, 3.0);
    EXPECT_EQ(s->rep_pef_post_max, 9.0);
    EXPECT_EQ(s->rep_fev6_post_max, 4.25);
    EXPECT_EQ(s->rep_fev6_post_second, 0.0);
}

TEST(BestTests, RankingCases) {
    struct Case {
        const char* what;
        std::unique_ptr<core::ses> store;
        int rank1, rank2, rank3;  // pre by FVC + FEV1
        int post_rank1;
    };
    Case cases[] = {
        {"7.0, 7.4, 7.0 L", store_with({{false, 3.5, 3.5}, {false, 3.7, 3.7}, {false, 3.5, 3.5}}), 2, 3, 1,
         0},
        {"rising sums", store_with({{false, 3, 3}, {false, 3.25, 3.25}, {false, 3.5, 3.5}}), 3, 2, 1, 0},
        {"falling sums", store_with({{false, 3.5, 3.5}, {false, 3.25, 3.25}, {false, 3, 3}}), 1, 2, 3, 0},
        {"a fourth pre test equal to the third place pushes it out",
         store_with({{false, 4, 4}, {false, 3.5, 3.5}, {false, 3, 3}, {false, 3, 3}}), 1, 2, 4, 0},
        {"groups rank apart", store_with({{true, 4, 4}, {false, 3, 3}, {true, 4, 4}}), 2, 0, 0, 3},
        {"no tests", store_with({}), 0, 0, 0, 0},
    };
    for (Case& c : cases) {
        rank_tests(*c.store);
        EXPECT_EQ(c.store->rank1_pre_test, c.rank1) << c.what;
        EXPECT_EQ(c.store->rank2_pre_test, c.rank2) << c.what;
        EXPECT_EQ(c.store->rank3_pre_test, c.rank3) << c.what;
        EXPECT_EQ(c.store->rank1_post_test, c.post_rank1) << c.what;
    }
}

TEST(BestTests, OperatorChoiceAndRank1Fill) {
    auto s = four_tests();
    s->second_pre_test = 9;  // left from an earlier Accept
    s->chosen_pre_ins_test = 1;
    s->chosen_post_test = 4;
    rank_tests(*s);
    fill_best_tests(*s);
    EXPECT_EQ(s->best_pre_test, 2);      // rank 1
    EXPECT_EQ(s->best_pre_ins_test, 1);  // the choice
    EXPECT_EQ(s->best_post_test, 4);
    EXPECT_EQ(s->best_post_ins_test, 0);
    EXPECT_EQ(s->second_pre_test, 9) << "the rank-1 fill leaves second and third alone";
    fill_choices_in_force(*s);
    EXPECT_EQ(s->second_pre_test, 3);
}

TEST(Repeatability, MaximaAndSecondsKeepTheirTieRules) {
    // Pre FVC 4.10, 4.25, 4.25: maximum 4.25 (test 2), second 4.25 (test 3), difference 0.
    auto equal_pair = store_with({{false, 4.10}, {false, 4.25}, {false, 4.25}});
    find_variance(*equal_pair);
    EXPECT_EQ(equal_pair->rep_fvc_pre_max, 4.25);
    EXPECT_EQ(equal_pair->rep_fvc_pre_second, 4.25);

    // Pre FVC 4.10 and 4.25 and one post test of 4.50.
    auto mixed = store_with({{false, 4.10}, {false, 4.25}, {true, 4.50}});
    find_variance(*mixed);
    EXPECT_EQ(mixed->rep_fvc_pre_max, 4.25);
    EXPECT_EQ(mixed->rep_fvc_pre_second, 4.10);
    EXPECT_EQ(mixed->rep_fvc_post_max, 4.50);
    EXPECT_EQ(mixed->rep_fvc_post_second, 0.0);

    // Values of 0 or below never enter; a store that says it holds more than ten tests is read up to ten.
    auto odd = store_with({{false, -1}, {false, 0}});
    odd->rep_fvc_pre_max = 9;  // nothing accumulates from an earlier call
    odd->test_count = 12;
    find_variance(*odd);
    rank_tests(*odd);
    EXPECT_EQ(odd->rep_fvc_pre_max, 0.0);
    EXPECT_EQ(odd->rep_fvc_pre_second, 0.0);
    // Neither test breathed out (FVC -1 and 0), so neither is a best test; tests 3..10 hold no segment.
    EXPECT_EQ(odd->rank1_pre_test, 0);
    EXPECT_EQ(odd->rank2_pre_test, 0);
}

// A test in which the patient did not breathe out (FVC -0.01 L: -0.3 units of 1/30 L, or 0 L) ranks in
// neither kind, so its inspiration never gives the consultation its FIVC (nor a pre-to-post change of it),
// and its peak flow and FEV6 are no second value of its phase. An expiration counts from 0.2 L on.
TEST(BestTests, ATestWithoutExpirationIsNoBestTestOfEitherKind) {
    //   test 1 pre   FVC 4.0    FEV1 3.0    PEF 8    FEV6 4.0   FIVC 3.5
    //   test 2 pre   FVC -0.01  FEV1 -0.01  PEF 0.5  FEV6 0.05  FIVC 4.2  (a deep breath in, nothing out)
    //   test 3 post  FVC 0      FEV1 0      PEF 0.25 FEV6 0     FIVC 2.8
    auto s = store_with({{false, 4.0, 3.0, 8, 4.0, 3.5},
                         {false, -0.3 / 30, -0.3 / 30, 0.5, 0.05, 4.2},
                         {true, 0, 0, 0.25, 0, 2.8}});
    rank_tests(*s);
    fill_choices_in_force(*s);
    find_variance(*s);
    EXPECT_EQ(s->rank1_pre_test, 1);
    EXPECT_EQ(s->rank2_pre_test, 0);
    EXPECT_EQ(s->rank1_pre_ins_test, 1) << "the pre FIVC is test 1's 3.5 L, not test 2's 4.2 L";
    EXPECT_EQ(s->rank2_pre_ins_test, 0);
    EXPECT_EQ(s->best_post_ins_test, 0) << "no post FIVC, so no change of it";
    EXPECT_EQ(s->best_post_test, 0);
    EXPECT_EQ(s->rep_pef_pre_max, 8.0);
    EXPECT_EQ(s->rep_pef_pre_second, 0.0) << "one blow: the phase is not graded";
    EXPECT_EQ(s->rep_fev6_pre_second, 0.0);
    EXPECT_EQ(s->rep_pef_post_max, 0.0);
    // A choice read with the consultation that names the test without an expiration does not stand either:
    // the best tests in force are rank 1's.
    s->chosen_pre_test = s->chosen_pre_ins_test = 2;
    EXPECT_EQ(shown_best_tests(*s), (BestTests{0, 1, 0, 1}));
    fill_best_tests(*s);
    EXPECT_EQ(s->best_pre_test, 1);
    EXPECT_EQ(s->best_pre_ins_test, 1);
    s->chosen_pre_test = s->chosen_pre_ins_test = 0;

    // 5.997 units (0.1999 L) breathed out are not yet an expiration; 6 units (0.2 L) are: test 3 becomes the
    // post test of both kinds.
    s->test(3).curve_at(1).fvc = 5.997 / 30;
    rank_tests(*s);
    EXPECT_EQ(s->rank1_post_test, 0);
    s->test(3).curve_at(1).fvc = 6.0 / 30;
    rank_tests(*s);
    EXPECT_EQ(s->rank1_post_test, 3);
    EXPECT_EQ(s->rank1_post_ins_test, 3);
}

TEST(Repeatability, ATestOutsideBothGroupsIsLeftOut) {
    auto s = store_with({{false, 4}, {true, 4.5}, {false, 5}});
    s->test(3).post = 2;  // neither pre nor post
    rank_tests(*s);
    find_variance(*s);
    EXPECT_EQ(s->rank1_pre_test, 1);
    EXPECT_EQ(s->rank1_post_test, 2);
    EXPECT_EQ(s->rep_fvc_pre_max, 4.0);
    EXPECT_EQ(s->rep_fvc_post_max, 4.5);
}

// The short blow of the End analysis tests: one expiratory segment 5..99, V(5) = 1, V(99) = 102.5.
core::vol_flow_point short_blow(int i) {
    if (i <= 4) return {0, 0};
    if (i <= 9) return {i - 4.0, -20};
    if (i <= 29) return {5 + 4.0 * (i - 9), -60};
    if (i <= 99) return {85 + 0.25 * (i - 29), -10};
    return {102.5, 0};
}

// Recordings without a blow, analysed as End analyses them: all quiet, and a breath in only.
core::vol_flow_point flat(int) {
    return {0, 0};
}
core::vol_flow_point inspiration_only(int i) {
    if (i < 20) return {0, 0};
    if (i <= 300) return {-0.2 * (i - 19), 20};
    return {-56.2, 0};
}

// A test without an expiratory segment takes no FVC + FEV1 rank and is never a best test: beside one real
// test it is no second, beside three it pushes none out, and alone it leaves the group without a best test.
TEST(RecalculateTests, ATestWithoutAnExpiratorySegmentTakesNoRank) {
    const struct {
        const char* what;
        std::vector<bool> blows;  // per test: a real blow, or no expiration
        int rank1, rank2, rank3;
    } cases[] = {
        {"empty beside one real test", {true, false}, 1, 0, 0},
        {"empty before one real test", {false, true}, 2, 0, 0},
        {"empty among three real tests", {true, false, true, true}, 4, 3, 1},
        {"only empty tests", {false, false}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto s = fixture::make_session(335);
        int t = 0;
        for (bool blow : c.blows) {
            ++t;
            if (blow) {
                fixture::record(*s, t, 420, short_blow);
            } else {
                fixture::record(*s, t, 420, t % 2 == 0 ? flat : inspiration_only);
            }
            analyse_ended_test(*s, t, {});
        }
        s->test_count = t;
        recalculate_tests(*s, ExtrapolationMode::kNew);
        fill_choices_in_force(*s);
        find_variance(*s);
        EXPECT_EQ(s->rank1_pre_test, c.rank1) << c.what;
        EXPECT_EQ(s->rank2_pre_test, c.rank2) << c.what;
        EXPECT_EQ(s->rank3_pre_test, c.rank3) << c.what;
        EXPECT_EQ(s->best_pre_test, c.rank1) << c.what;
        EXPECT_EQ(s->second_pre_test, c.rank2) << c.what;
        // The blows hold no inspiration, and a breath in alone gives no FIVC.
        EXPECT_EQ(s->rank1_pre_ins_test, 0) << c.what;
    }
}

TEST(RecalculateTests, RecomputesFromTheKeptSegmentsAndRanks) {
    auto s = fixture::make_session(335);
    for (int t = 1; t <= 2; ++t) {
        fixture::record(*s, t, 420, short_blow);
        analyse_ended_test(*s, t, {});
    }
    s->test_count = 2;
    core::curve& second = s->test(2).curve_at(s->test(2).best_exp_curve);
    EXPECT_DOUBLE_EQ(second.fvc, 101.5 / 30);
    // A changed recorded end volume shows that the segment is not cut again: FVC follows it.
    second.end_volume = 91;
    second.fvc = 0;
    recalculate_tests(*s, ExtrapolationMode::kNew);
    EXPECT_EQ(s->test(2).curve_count, 1);
    EXPECT_DOUBLE_EQ(second.fvc, 90.0 / 30);  // (91 - 1) / 30
    // Test 2's FVC is now 3.0 against test 1's 3.383 with the same FEV1: test 1 ranks first.
    EXPECT_EQ(s->rank1_pre_test, 1);
    EXPECT_EQ(s->rank2_pre_test, 2);
    // Every test gets its MVV, whatever the manoeuvre: the segment of 94 samples and 3.383 L over
    // 420 / 335 s gives 60 / (420 / 335) x 101.5 / 30 L/min.
    EXPECT_DOUBLE_EQ(s->test(1).mvv, 60 / (420.0 / 335) * (101.5 / 30));
}

}  // namespace
}  // namespace spiro::testing
