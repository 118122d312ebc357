#include "testing/predicted_values.h"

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
    testing::predict_consultation({norm, *s, core::TestType::fvc, p, &gli});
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
    testing::predict_consultation({norm, *s, core::TestType::mvv, {}, &gli});
    EXPECT_EQ(norm.fvc_pred, 0);
    EXPECT_GT(norm.mvv_pred, 0);
    EXPECT_GT(norm.mvv_high, norm.mvv_pred);
}

// The readers of the predicted values differ only by the entry's options. One man of 175 cm and 80 kg, born
// on 15 June 1980 and tested on 14 June 2020: 39 years at the test date (his birthday is a day ahead), while
// the session still holds the age 45 of an earlier consultation.
//
// Hand arithmetic, height H in metres (or cm for Lindall and Rosenthal) and age A in years:
//   ECCS adult, men:      FVC = 5.76 H - 0.026 A - 4.34
//     175 cm, 39 years:   10.08 - 1.014 - 4.34 = 4.726
//     175 cm, 45 years:   10.08 - 1.17 - 4.34 = 4.57
//     40 cm, 39 years:    2.304 - 1.014 - 4.34 = -3.05
//   ECCS adult, women:    FVC = 4.43 H - 0.026 A - 2.89 = 7.7525 - 1.014 - 2.89 = 3.8485
//   ERS93-12 adult:       0.88 × ECCS: 0.88 × 4.726 = 4.15888 (39 years), 0.88 × 4.57 = 4.0216 (45 years)
//   African SANS451, men: FVC = 4.8 H - 0.024 A - 3.08 = 8.4 - 0.936 - 3.08 = 4.384
//   Rosenthal, boys from 164 cm: FVC = 0.0678 H - 7.038 = 11.865 - 7.038 = 4.827
//   Lindall, men:         MVV = 1.34 H - 1.26 A - 21.4 = 234.5 - 49.14 - 21.4 = 163.96
//   FVC percentage 90:    0.9 × 4.726 = 4.2534
TEST(PredictConsultation, EachReaderDifferenceIsANamedOption) {
    using testing::kResultsFilePrediction;
    using testing::PredictionOptions;
    const PredictionOptions report{};  // also the values table and the comment
    struct Case {
        const char* what;
        PredictionOptions options;
        const char* set;
        core::TestType test_type;
        std::int32_t height_cm;
        std::uint8_t sex, block_sex_code, ethnicity;
        std::int32_t adjust_fvc;
        double fvc, mvv;
        std::int32_t session_age_after, block_age;
    };
    constexpr auto fvc = core::TestType::fvc;
    constexpr auto mvv = core::TestType::mvv;
    const Case cases[] = {
        {"report: age written to the session", report, "ECCS", fvc, 175, 0, 0, 0, 100, 4.726, 0, 39, 39},
        {"results: age computed aside", kResultsFilePrediction, "ECCS", fvc, 175, 0, 0, 0, 100, 4.726, 0, 45,
         39},
        {"report: ERS93-12 by the age at the test date", report, "ERS93-12", fvc, 175, 0, 0, 0, 100, 4.15888,
         0, 39, 39},
        {"results: ERS93-12 by the session's age", kResultsFilePrediction, "ERS93-12", fvc, 175, 0, 0, 0, 100,
         4.0216, 0, 45, 39},
        {"report: FVC at 40 cm runs no set", report, "ECCS", fvc, 40, 0, 0, 0, 100, 0, 0, 39, 39},
        {"results: no height gate", kResultsFilePrediction, "ECCS", fvc, 40, 0, 0, 0, 100, -3.05, 0, 45, 39},
        {"report: MVV runs Lindall alone", report, "ECCS", mvv, 175, 0, 0, 0, 100, 0, 163.96, 39, 39},
        {"results: MVV runs ECCS and Lindall", kResultsFilePrediction, "ECCS", mvv, 175, 0, 0, 0, 100, 4.726,
         163.96, 45, 39},
        {"results: MVV runs no FVC-or-SVC set", kResultsFilePrediction, "Knudson", mvv, 175, 0, 0, 0, 100, 0,
         163.96, 45, 39},
        {"start of a test: no MVV set", {.mvv_set = false, .adjust = false}, "ECCS", mvv, 175, 0, 0, 0, 100,
         0, 0, 39, 39},
        {"results: its second spelling", kResultsFilePrediction, "African Sans451", fvc, 175, 0, 0, 1, 100,
         4.384, 0, 45, 39},
        {"report: the catalogue's spelling only", report, "African Sans451", fvc, 175, 0, 0, 1, 100, 0, 0, 39,
         39},
        {"report: a catalogue set", report, "Rosenthal", fvc, 175, 0, 0, 0, 100, 4.827, 0, 39, 39},
        {"results: not in its table", kResultsFilePrediction, "Rosenthal", fvc, 175, 0, 0, 0, 100, 0, 0, 45,
         39},
        {"report: another sex keeps the block's code", report, "ECCS", fvc, 175, 2, 128, 0, 100, 3.8485, 0,
         39, 39},
        {"results: another sex is female", kResultsFilePrediction, "ECCS", fvc, 175, 2, 0, 0, 100, 3.8485, 0,
         45, 39},
        {"report: scaled by the percentage", report, "ECCS", fvc, 175, 0, 0, 0, 90, 4.2534, 0, 39, 39},
        {"results: scaled by the percentage", kResultsFilePrediction, "ECCS", fvc, 175, 0, 0, 0, 90, 4.2534,
         0, 45, 39},
        {"start of a test: not scaled", {.mvv_set = false, .adjust = false}, "ECCS", fvc, 175, 0, 0, 0, 90,
         4.726, 0, 39, 39},
    };
    for (const Case& c : cases) {
        auto s = consultation();
        s->reference = c.set;
        s->birth_month = 6;
        s->birth_day = 15;
        s->test_day = 14;
        s->age = 45;
        s->height_cm = c.height_cm;
        s->sex = c.sex;
        s->ethnicity = c.ethnicity;
        NormBlock norm;
        norm.norm_sex = c.block_sex_code;
        norm.fvc_pred = 9;  // another consultation's values never survive
        norm.mvv_pred = 9;
        testing::AdjustPercentages percentages;
        percentages.adjust_fvc = c.adjust_fvc;
        testing::predict_consultation({norm, *s, c.test_type, percentages}, c.options);
        EXPECT_NEAR(norm.fvc_pred, c.fvc, 1e-9) << c.what;
        EXPECT_NEAR(norm.mvv_pred, c.mvv, 1e-9) << c.what;
        EXPECT_EQ(s->age, c.session_age_after) << c.what;
        EXPECT_EQ(norm.norm_age_years, c.block_age) << c.what;
    }
}

TEST(PredictConsultation, GliOnlyWithABlockToWriteTo) {
    for (const bool given : {false, true}) {
        NormBlock norm;
        gli_block gli;
        auto s = consultation();
        testing::predict_consultation({norm, *s, core::TestType::fvc, {}, given ? &gli : nullptr});
        EXPECT_EQ(gli.gli_results_valid[kGliFev1], given);
    }
}

}  // namespace
}  // namespace spiro::predicted
