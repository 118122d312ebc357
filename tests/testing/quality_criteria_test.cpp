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
    const auto rows = quality_rows(passing_trial(), 40, 335, texts);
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
    const auto rows = quality_rows(c, 40, 335, core::UiTexts{});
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
    const auto next = quality_rows(c, 40, 335, core::UiTexts{});
    EXPECT_TRUE(next[3].passes);
    EXPECT_TRUE(next[5].shown);
    EXPECT_EQ(next[5].label, "Decay dv/dt");
}

TEST(QualityCriteria, ChildrenNeedThreeSecondsOfExpiration) {
    core::curve c = passing_trial();
    c.fet = 4.0;
    const auto child = quality_rows(c, 9, 335, core::UiTexts{});
    EXPECT_TRUE(child[0].passes);
    EXPECT_EQ(child[0].limit, ">3.00");
    const auto ten = quality_rows(c, 10, 335, core::UiTexts{});
    EXPECT_FALSE(ten[0].passes);
    EXPECT_EQ(ten[0].limit, ">6.00");
}

// The end window is judged in time: 330 samples at 335 a second, 985 at 1000 (330 × 1000 / 335 = 985.07).
// A rate of 0 counts as 335.
TEST(QualityCriteria, TheShortEndWindowScalesWithTheSampleRate) {
    const struct {
        int rate;
        double window;
        bool shown;
    } cases[] = {
        {335, 330, false},  {335, 331, true},   {0, 330, false},
        {0, 331, true},     {1000, 700, false},  // 0.7 s at 1000 a second is not a full second
        {1000, 985, false}, {1000, 986, true},
    };
    for (const auto& c : cases) {
        core::curve trial = passing_trial();
        trial.end_window = c.window;
        const auto rows = quality_rows(trial, 40, c.rate, core::UiTexts{});
        EXPECT_EQ(rows[5].shown, c.shown) << c.rate << " Hz, " << c.window << " samples";
        EXPECT_EQ(rows[5].label, c.shown ? "Decay dv/dt" : "Decay dv/dt (<1s)")
            << c.rate << " Hz, " << c.window;
    }
}

// Values as the analysis forms them from the store's volumes (1/30 L): (8.62 - 7.87) / 30 is
// 0.02499999999999997 and (19.33 - 14.83) / 30 is 0.14999999999999994 in binary, yet they stand for 0.025 L
// and 0.15 L, which fail their limits; 0.1 mL less passes.
TEST(QualityCriteria, LimitsCompareDecimalValues) {
    core::curve c = passing_trial();
    c.end_volume_change = (8.62 - 7.87) / 30;
    c.bev = (19.33 - 14.83) / 30;
    auto rows = quality_rows(c, 40, 335, core::UiTexts{});
    EXPECT_FALSE(rows[5].passes);
    EXPECT_FALSE(rows[3].passes);
    c.end_volume_change = (8.617 - 7.87) / 30;  // 0.0249 L
    c.bev = (19.327 - 14.83) / 30;              // 0.1499 L
    rows = quality_rows(c, 40, 335, core::UiTexts{});
    EXPECT_TRUE(rows[5].passes);
    EXPECT_TRUE(rows[3].passes);
}

}  // namespace
}  // namespace spiro::testing
