/*
 * Tests the GLI lookup table and the LMS calculation. find_gli_key returns a key's L, M and S
 * spline columns, one row per quarter year from age 3. compute_gli_lms fills a gli_block from a
 * key, ethnic group, measured value, height in cm and age. It stores L, M, S, the lower limit and
 * the z-score, and returns false when the key or age is not in the table. compute_gli_pass does
 * this for each parameter of a consultation's best pre and post tests, and sets a validity flag
 * for each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "predicted/gli_block.h"
#include "predicted/gli_coefficients.h"

namespace spiro::predicted {
namespace {

// The lookup table: column lengths and the published sample rows (row r is age 3 + 0.25 r, so ages 3, 10, 20,
// 50 and 90 are rows 0, 28, 68, 188 and 348).
TEST(GliTable, ColumnLengthsAndSampleRows) {
    // The FEF columns have 349 rows, so they end at age 90 (3 + 0.25 × 348). The others reach 95.
    struct Column {
        const char* key;
        char spline;
        std::size_t rows;
    } columns[] = {{"FEV1_Males", 'M', 369}, {"FEV1_Males", 'S', 369}, {"FVC_Males", 'M', 369},
                   {"FEV1FVC_Males", 'L', 369}, {"FEF2575_Males", 'M', 349}, {"FEF75_Males", 'S', 349},
                   {"FEV1_Females", 'M', 369}, {"FEV1FVC_Females", 'S', 369}, {"FEF2575_Females", 'S', 349},
                   {"FEF75_Females", 'L', 349}, {"FEF75_Females", 'S', 349}};
    // Maps a spline letter to its column; any letter other than L or M selects S.
    auto column = [](const char* key, char spline) {
        const GliKey* k = find_gli_key(key);
        return spline == 'L' ? k->l_spline : spline == 'M' ? k->m_spline : k->s_spline;
    };
    for (const auto& c : columns)
        EXPECT_EQ(column(c.key, c.spline).size(), c.rows) << c.key << ' ' << c.spline;
    EXPECT_TRUE(find_gli_key("FEV1_Males")->l_spline.empty()) << "only two keys have an L spline";
    EXPECT_TRUE(find_gli_key("FEF75_Males")->l_spline.empty());

    struct Sample {
        const char* key;
        char spline;
        double at_3, at_10, at_20, at_50, at_90;
    } samples[] = {
        {"FEV1_Males", 'M', -0.1133, -0.0549, 0.2081, -0.0125, -0.4586},
        {"FEV1_Males", 'S', 0.2143, -0.0461, -0.0901, -0.0240, 0.3260},
        {"FEV1FVC_Males", 'L', 1.3876, -0.1533, -0.1406, 0.1332, -0.3202},
        {"FEF75_Females", 'L', -0.5235, -0.0094, 0.0730, 0.0151, -0.1068},
        {"FEF75_Females", 'S', -3.1701, -1.0959, 0.1674, 2.2010, 3.6887},
    };
    for (const auto& s : samples) {
        const auto col = column(s.key, s.spline);
        EXPECT_NEAR(col[0], s.at_3, 5e-5) << s.key << ' ' << s.spline;
        EXPECT_NEAR(col[28], s.at_10, 5e-5) << s.key << ' ' << s.spline;
        EXPECT_NEAR(col[68], s.at_20, 5e-5) << s.key << ' ' << s.spline;
        EXPECT_NEAR(col[188], s.at_50, 5e-5) << s.key << ' ' << s.spline;
        EXPECT_NEAR(col[348], s.at_90, 5e-5) << s.key << ' ' << s.spline;
    }
    // Row 148 (age 40), used by the worked examples below.
    EXPECT_NEAR(find_gli_key("FEV1_Males")->m_spline[148], 0.0721, 5e-5);
    EXPECT_NEAR(find_gli_key("FEV1_Males")->s_spline[148], -0.0596, 5e-5);
    EXPECT_NEAR(find_gli_key("FEV1FVC_Males")->l_spline[148], 0.2021, 5e-5);
    EXPECT_NEAR(find_gli_key("FEV1FVC_Males")->m_spline[148], 0.0074, 5e-5);
    EXPECT_NEAR(find_gli_key("FEV1FVC_Males")->s_spline[148], -0.1029, 5e-5);
}

TEST(GliLms, WhiteMan175cm40YearsFev1) {
    gli_block gli;
    // Arguments: key, ethnic group, measured value, height in cm, age in years. true means the key
    // was found and the age has a row.
    ASSERT_TRUE(compute_gli_lms(gli, "FEV1_Males", 0, 3.5, 175, 40));
    // M = exp(-10.342 + 2.2196 ln175 + 0.0574 ln40 + 0.0721) = exp(1.40560) = 4.078
    // S = exp(-2.3268 + 0.0798 ln40 - 0.0596) = exp(-2.09203) = 0.1234
    // L = 0.8866 + 0.085 ln40 = 1.2002
    EXPECT_NEAR(gli.gli_m, 4.078, 0.001);
    EXPECT_NEAR(gli.gli_s, 0.1234, 0.0001);
    EXPECT_NEAR(gli.gli_l, 1.2002, 0.0001);
    // LLN = M (1 - 1.645 L S)^(1/L) = 4.078 × (0.75636)^(0.8332) = 3.231
    EXPECT_NEAR(gli.gli_lln, 3.231, 0.001);
    // z = ((3.5 / 4.078)^1.2002 - 1) / (1.2002 × 0.1234) = -1.13
    EXPECT_NEAR(gli.gli_z, -1.13, 0.005);
}

TEST(GliLms, WhiteMan175cm40YearsFev1Fvc) {
    gli_block gli;
    // The measured FEV1/FVC is given as a fraction, not a percent.
    ASSERT_TRUE(compute_gli_lms(gli, "FEV1FVC_Males", 0, 0.75, 175, 40));
    // L = 4.7101 - 0.6774 ln40 + 0.2021 = 2.4134
    EXPECT_NEAR(gli.gli_l, 2.4134, 0.0001);
    EXPECT_NEAR(gli.gli_m, 0.8097, 0.0001);
    EXPECT_NEAR(gli.gli_s, 0.07165, 0.00001);
    EXPECT_NEAR(gli.gli_lln, 0.7048, 0.0001);
    EXPECT_NEAR(gli.gli_z, -0.98, 0.005);
}

TEST(GliLms, EthnicTermsEnterMAndS) {
    gli_block white, african, asian;
    compute_gli_lms(white, "FEV1_Males", 0, 3.5, 175, 40);
    compute_gli_lms(african, "FEV1_Males", 1, 3.5, 175, 40);
    compute_gli_lms(asian, "FEV1_Males", 3, 3.5, 175, 40);
    // The ethnic array is one-hot: group 1 sets the first slot, group 3 the third.
    EXPECT_EQ(african.gli_ethnic, (std::array<double, 4>{1, 0, 0, 0}));
    EXPECT_EQ(asian.gli_ethnic, (std::array<double, 4>{0, 0, 1, 0}));
    // a3 = -0.1589 and p2 = 0.1096 for e1; a5 = -0.0881 and p4 = 0.0327 for e3.
    EXPECT_NEAR(african.gli_m / white.gli_m, std::exp(-0.1589), 1e-12);
    EXPECT_NEAR(african.gli_s / white.gli_s, std::exp(0.1096), 1e-12);
    EXPECT_NEAR(asian.gli_m / white.gli_m, std::exp(-0.0881), 1e-12);
    EXPECT_NEAR(asian.gli_s / white.gli_s, std::exp(0.0327), 1e-12);
    gli_block other;
    compute_gli_lms(other, "FEV1_Males", 7, 3.5, 175, 40);
    EXPECT_EQ(other.gli_m, white.gli_m) << "an unknown group counts as white";
}

TEST(GliLms, FemaleFev1FvcUsesThePublishedPlusSignOfItsAfricanSTerm) {
    gli_block white, african;
    compute_gli_lms(white, "FEV1FVC_Females", 0, 0.8, 165, 30);
    compute_gli_lms(african, "FEV1FVC_Females", 1, 0.8, 165, 30);
    // The ratio shows which sign is applied: e^0.0307 ≈ 1.0312, not its inverse.
    EXPECT_NEAR(african.gli_s / white.gli_s, std::exp(+0.0307), 1e-12);
}

TEST(GliLms, WomansFef75UsesItsLSpline) {
    gli_block gli;
    // Unlike FEV1_Males, this key adds an L spline value, so L depends on the age row as well as
    // on ln age.
    ASSERT_TRUE(compute_gli_lms(gli, "FEF75_Females", 0, 1.0, 165, 20));
    // L = 0.7088 - 0.1462 ln20 + L spline at age 20 (0.0730) = 0.7088 - 0.43798 + 0.0730 = 0.3438
    EXPECT_NEAR(gli.gli_l, 0.3438, 0.0001);
    // S = exp(4.1543 - 1.8154 ln20 + 0.1674) = exp(4.1543 - 5.43845 + 0.1674) = exp(-1.11675) = 0.3273
    EXPECT_NEAR(gli.gli_s, 0.3273, 0.0001);
}

TEST(GliLms, TheLastRowsServeTheirOwnAgesAndAgesOutsideTheTableGetNoValue) {
    gli_block gli;
    // Age 95 is row (95 − 3) / 0.25 = 368, the last row, so the top age is still in the table.
    ASSERT_TRUE(compute_gli_lms(gli, "FEV1_Males", 0, 3.0, 175, 95));
    EXPECT_EQ(gli.gli_m_spline, find_gli_key("FEV1_Males")->m_spline[368]);
    // Age 90 is row 348, the last row of the shorter FEF columns.
    ASSERT_TRUE(compute_gli_lms(gli, "FEF75_Females", 0, 1.0, 165, 90));
    EXPECT_EQ(gli.gli_s_spline, find_gli_key("FEF75_Females")->s_spline[348]);
    EXPECT_EQ(gli.gli_l_spline, find_gli_key("FEF75_Females")->l_spline[348]);

    struct Case {
        const char* key;
        double age;
    } outside[] = {{"FEV1_Males", 2}, {"FEV1_Males", 96}, {"FEV1_Males", 95.25}, {"FEF75_Females", 91},
                   {"FEF2575_Males", 90.5}, {"FEV1_males", 40}, {"FEV1", 40}};
    // 95.25 would be row 369, one past the end. Keys must match exactly, so FEV1_males and FEV1
    // give no value.
    for (const auto& c : outside) {
        EXPECT_FALSE(compute_gli_lms(gli, c.key, 0, 3.0, 175, c.age)) << c.key << ' ' << c.age;
        // A failed call sets gli_m and gli_z back to 0 and does not keep the values of the call
        // before it.
        EXPECT_EQ(gli.gli_m, 0);
        EXPECT_EQ(gli.gli_z, 0);
    }
}

TEST(GliLms, AMeasuredZeroGivesMinusOneOverLS) {
    gli_block gli;
    // With a measured 0, (0 / M)^L − 1 = −1, so z = −1 / (L × S) whatever M is.
    compute_gli_lms(gli, "FEV1_Males", 0, 0.0, 175, 40);
    EXPECT_NEAR(gli.gli_z, -1.0 / (gli.gli_l * gli.gli_s), 1e-12);
}

// A consultation with one pre and one post test, each with one best expiratory trial.
std::unique_ptr<core::ses> consultation(bool with_post) {
    // Sex 0 and ethnicity 0 select the male keys and the white equations, matching the single-key
    // examples above.
    auto s = std::make_unique<core::ses>();
    s->age = 40;
    s->height_cm = 175;
    s->sex = 0;
    s->ethnicity = 0;
    // Each test gets one curve, number 1, marked as its best expiratory curve. The FEF values are
    // fixed, so those parameters have input too.
    auto add_test = [&](int number, double fev1, double fvc) {
        core::test_record& t = s->test(number);
        t.best_exp_curve = 1;
        core::curve& c = t.curve_at(1);
        c.fev1 = fev1;
        c.fvc = fvc;
        // The ratio is stored as a fraction, e.g. 3.5 / 4.6 ≈ 0.761.
        c.fev1_fvc_ratio = fev1 / fvc;
        c.fef2575 = 3.0;
        c.fef75 = 1.2;
    };
    add_test(1, 3.5, 4.6);
    s->best_pre_test = 1;
    if (with_post) {
        add_test(2, 3.8, 4.7);
        s->best_post_test = 2;
    }
    return s;
}

TEST(GliPass, PreAndPostZScoresShareTheirMedianAndLimit) {
    gli_block gli;
    compute_gli_pass(gli, *consultation(true));
    gli_block single;
    compute_gli_lms(single, "FEV1_Males", 0, 3.8, 175, 40);
    // Per parameter: [0] is M, [1] the lower limit, [2] the pre z-score and [3] the post z-score.
    const auto& fev1 = gli.gli_results[kGliFev1];
    EXPECT_TRUE(gli.gli_results_valid[kGliFev1]);
    EXPECT_NEAR(fev1[0], 4.078, 0.001);
    EXPECT_NEAR(fev1[1], 3.231, 0.001);
    EXPECT_NEAR(fev1[2], -1.13, 0.005);
    // The post z-score equals a single call with 3.8 L, because both tests share age, height and
    // sex.
    EXPECT_EQ(fev1[3], single.gli_z);
    EXPECT_EQ(gli.gli_measured_post[kGliFev1], 3.8);
    EXPECT_NEAR(gli.gli_measured_pre[kGliFev1Fvc], 3.5 / 4.6, 1e-15);
}

TEST(GliPass, WithoutAPostTestThePostColumnIsKept) {
    gli_block gli;
    gli.gli_results[kGliFvc][3] = 0.25;  // from an earlier consultation
    gli.gli_measured_post[kGliFvc] = 9;
    compute_gli_pass(gli, *consultation(false));
    // With no best post test the post z-score and post measured value stay as they were. The pre
    // values still make the row valid.
    EXPECT_EQ(gli.gli_results[kGliFvc][3], 0.25);
    EXPECT_EQ(gli.gli_measured_post[kGliFvc], 9);
    EXPECT_TRUE(gli.gli_results_valid[kGliFvc]);
}

TEST(GliPass, NoBestPreTestOrAnAgeOutsideTheTableGivesNoValues) {
    gli_block gli;
    auto s = consultation(true);
    // 0 means there is no best pre test, so every parameter is marked invalid even though the
    // curves exist.
    s->best_pre_test = 0;
    compute_gli_pass(gli, *s);
    for (bool valid : gli.gli_results_valid) EXPECT_FALSE(valid);

    s = consultation(false);
    s->age = 92;  // inside the table for FEV1, FVC and FEV1/FVC, outside for FEF25-75 and FEF75
    compute_gli_pass(gli, *s);
    // Validity is set for each parameter, so one column's age limit does not affect the others.
    EXPECT_TRUE(gli.gli_results_valid[kGliFev1]);
    EXPECT_TRUE(gli.gli_results_valid[kGliFev1Fvc]);
    EXPECT_FALSE(gli.gli_results_valid[kGliFef2575]);
    EXPECT_FALSE(gli.gli_results_valid[kGliFef75]);
}

}  // namespace
}  // namespace spiro::predicted
