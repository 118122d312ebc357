/*
 * Checks that recompute_predicted fills both a NormBlock and a gli_block from a consultation. For
 * an FVC test it runs the named set, computes GLI results and applies the adjustment percentages.
 * For an MVV test it clears the old values and fills the MVV fields.
 */
#include "testing/recompute_predicted.h"

#include <gtest/gtest.h>

#include <memory>

#include "predicted/set_catalogue.h"

namespace spiro::predicted {
namespace {

// A 40-year-old man of 175 cm with one pre test whose best expiratory trial is record 1.
std::unique_ptr<core::ses> consultation() {
    auto s = std::make_unique<core::ses>();
    s->reference = "ECCS";
    s->test_year = 2020;
    s->test_month = 6;
    s->test_day = 1;
    s->birth_year = 1980;
    s->birth_month = 1;
    s->birth_day = 1;
    s->height_cm = 175;
    s->weight_kg = 80;
    // Test 1's best expiratory trial is record 1, with FEV1 3.5 L, FVC 4.5 L and a ratio of about
    // 0.778.
    s->test(1).best_exp_curve = 1;
    core::curve& c = s->test(1).curve_at(1);
    c.fev1 = 3.5;
    c.fvc = 4.5;
    c.fev1_fvc_ratio = 3.5 / 4.5;
    s->best_pre_test = 1;
    s->test_count = 1;
    return s;
}

TEST(RecomputePredicted, FvcRunsTheNamedSetGliAndTheAdjustment) {
    NormBlock norm, plain;
    gli_block gli;
    auto s = consultation();
    testing::AdjustPercentages p;
    p.adjust_fvc = 90;
    testing::recompute_predicted(norm, gli, *s, core::TestType::fvc, p);
    // The block is built with the same inputs but without the adjustment. Expected FVC is
    // therefore 90 % of it, while FEV1, whose percentage stays at its default, is unchanged.
    plain.norm_height_cm = 175;
    plain.norm_weight_kg = 80;
    plain.norm_age_years = 40;
    run_named_set(plain, "ECCS");
    EXPECT_DOUBLE_EQ(norm.fvc_pred, 90 * plain.fvc_pred / 100);
    EXPECT_DOUBLE_EQ(norm.fev1_pred, plain.fev1_pred);
    EXPECT_TRUE(gli.gli_results_valid[kGliFev1]);
    EXPECT_NEAR(gli.gli_results[kGliFev1][0], 4.078, 0.001);  // the worked GLI example: 175 cm, 40 years
}

TEST(RecomputePredicted, MvvRunsLindallWhateverTheSet) {
    NormBlock norm;
    norm.fvc_pred = 7;  // another consultation's value must not survive
    gli_block gli;
    auto s = consultation();
    // Default percentages are used here. fvc_pred is preset to 7 to show it gets cleared.
    testing::recompute_predicted(norm, gli, *s, core::TestType::mvv, {});
    EXPECT_EQ(norm.fvc_pred, 0);
    EXPECT_GT(norm.mvv_pred, 0);
    EXPECT_GT(norm.mvv_high, norm.mvv_pred);
}

}  // namespace
}  // namespace spiro::predicted
