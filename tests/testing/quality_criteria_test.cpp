// The acceptability rows of one trial.
#include "testing/quality_criteria.h"

#include <gtest/gtest.h>

namespace spiro::testing {
namespace {

core::curve passing_trial() {
    core::curve c;
    c.fet = 6.5;
    c.exp_time = 7.0;
    c.bev_percent = 2.5;
    c.bev = 0.0625;
    c.time_to_peak = 0.0625;
    c.end_volume_change = 0.0125;
    c.end_window = 335;
    return c;
}

TEST(QualityCriteria, PassingTrial) {
    const core::UiTexts texts;
    const auto rows = quality_rows(passing_trial(), 40, texts);
    const struct {
        const char* name;
        const char* label;
        double value;
        int decimals;
        const char* limit;
    } expected[] = {
        {"fet", "Fet100%", 6.5, 2, ">6.00"},
        {"exp_time", "Total t(s)", 7.0, 2, ""},
        {"bev_percent", "Extrap V(%)", 2.5, 2, "<5.00"},
        {"bev", "Extrap V(l)", 0.0625, 2, "<0.15"},
        {"time_to_peak", "Peak t(s)", 0.0625, 2, "<0.12"},
        {"end_volume_change", "Decay dv/dt", 0.0125, 4, "<0.025"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_STREQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].label, expected[i].label);
        EXPECT_EQ(rows[i].value, expected[i].value) << expected[i].name;
        EXPECT_EQ(rows[i].decimals, expected[i].decimals) << expected[i].name;
        EXPECT_EQ(rows[i].limit, expected[i].limit) << expected[i].name;
        EXPECT_TRUE(rows[i].passes) << expected[i].name;
        EXPECT_TRUE(rows[i].shown) << expected[i].name;
    }
}

TEST(QualityCriteria, FailingTrialAtItsLimits) {
    core::curve c = passing_trial();
    c.fet = 6.0;                  // must exceed 6
    c.bev_percent = 5;            // must stay below 5
    c.bev = 0.15;                 // below 0.15
    c.time_to_peak = 0.12;        // below 0.12
    c.end_volume_change = 0.025;  // below 0.025
    c.end_window = 330;           // too short a window: the value is not drawn
    const auto rows = quality_rows(c, 40, core::UiTexts{});
    EXPECT_FALSE(rows[0].passes);
    EXPECT_TRUE(rows[1].passes) << "the total time has no limit";
    EXPECT_FALSE(rows[2].passes);
    EXPECT_FALSE(rows[3].passes);
    EXPECT_FALSE(rows[4].passes);
    EXPECT_FALSE(rows[5].passes);
    EXPECT_FALSE(rows[5].shown);
    EXPECT_EQ(rows[5].label, "Decay dv/dt (<1s)");

    c.bev = 0.1499;
    c.end_window = 331;
    const auto next = quality_rows(c, 40, core::UiTexts{});
    EXPECT_TRUE(next[3].passes);
    EXPECT_TRUE(next[5].shown);
    EXPECT_EQ(next[5].label, "Decay dv/dt");
}

TEST(QualityCriteria, ChildrenNeedThreeSecondsOfExpiration) {
    core::curve c = passing_trial();
    c.fet = 4.0;
    const auto child = quality_rows(c, 9, core::UiTexts{});
    EXPECT_TRUE(child[0].passes);
    EXPECT_EQ(child[0].limit, ">3.00");
    const auto ten = quality_rows(c, 10, core::UiTexts{});
    EXPECT_FALSE(ten[0].passes);
    EXPECT_EQ(ten[0].limit, ">6.00");
}

}  // namespace
}  // namespace spiro::testing
