/*
 * Checks how predict_consultation fills a predicted::NormBlock from a consultation, and how adjust
 * scales the predicted values. predict_consultation copies the patient's height, weight, age, sex
 * and ethnicity into the block and runs the reference set named by the patient's reference. When
 * no set runs, it clears the earlier values. Two options are compared: kSetOnly, and
 * kResultsFilePrediction, which codes ethnicity differently. adjust_percentages reads the
 * percentages from the settings, and adjust then multiplies the block's values by them.
 */
#include "testing/predicted_values.h"

#include <gtest/gtest.h>

#include <memory>

#include "predicted/set_catalogue.h"

namespace spiro::testing {
namespace {

// The block's inputs, the cleared results and the named set alone: no MVV set, no percentages.
constexpr PredictionOptions kSetOnly{.mvv_set = false, .adjust = false};

// Builds a patient whose test and birth dates fall on the same day of the year, so the age in
// whole years is exactly `age`. The birth year is the test year minus the age.
std::unique_ptr<core::ses> patient(const char* reference, int age, int height_cm = 175) {
    auto s = std::make_unique<core::ses>();
    s->reference = reference;
    s->test_year = 2020;
    s->test_month = 1;
    s->test_day = 1;
    s->birth_year = 2020 - age;
    s->birth_month = 1;
    s->birth_day = 1;
    s->height_cm = height_cm;
    s->weight_kg = 70;
    return s;
}

TEST(PreparePredicted, RunsTheSetChosenByNameAndAge) {
    predicted::NormBlock expected, norm;
    auto s = patient("ERS93-12", 12, 150);
    predict_consultation({norm, *s, core::TestType::fvc}, kSetOnly);
    EXPECT_EQ(norm.norm_age_years, 12);
    EXPECT_GT(norm.fvc_pred, 0);
    // Fills a second block by hand with the same height, weight and age. If the two fvc_pred
    // values match, predict_consultation ran the same routine on the same inputs.
    expected.norm_height_cm = 150;
    expected.norm_weight_kg = 70;
    expected.norm_age_years = 12;
    predicted::run_named_set(expected, "ERS93-12");
    EXPECT_EQ(norm.fvc_pred, expected.fvc_pred) << "the child routine ran";
}

TEST(PreparePredicted, NamesWithoutARoutineLeaveTheBlockCleared) {
    // These references, the empty one included, produce no values. The preset 9 shows that the
    // field is cleared, not just left unwritten.
    for (auto [name, age] :
         {std::pair{"Polgar79", 30}, {"Crapo", 15}, {"Morris", 15}, {"eccs", 40}, {"", 40}}) {
        predicted::NormBlock norm;
        norm.fvc_pred = 9;
        auto s = patient(name, age);
        predict_consultation({norm, *s, core::TestType::fvc}, kSetOnly);
        EXPECT_EQ(norm.fvc_pred, 0) << name;
    }
}

TEST(PreparePredicted, MvvOrAShortFvcPatientRunsNoSetButClearsTheOldValues) {
    // Test type code 2 at 175 cm, and code 0 for a 40 cm patient, both end with zeros in fields
    // preset to 9.
    for (auto [test_type, height] : {std::pair{2, 175}, {0, 40}}) {
        predicted::NormBlock norm;
        norm.fvc_pred = 9;  // from another consultation
        norm.mvv_pred = 9;
        auto s = patient("ECCS", 40, height);
        predict_consultation({norm, *s, core::TestType{test_type}}, kSetOnly);
        EXPECT_EQ(norm.fvc_pred, 0);
        EXPECT_EQ(norm.mvv_pred, 0);
    }
    predicted::NormBlock norm;
    auto s = patient("ECCS", 40, 40);
    predict_consultation({norm, *s, core::TestType::svc}, kSetOnly);  // SVC runs at any height
    EXPECT_NE(norm.fvc_pred, 0);
}

// The screen, the report and the Export page give an Asian patient the code 200; the results file gives
// Asian patients 0, as Indian and Other ones.
TEST(PreparePredicted, InputCodesFromThePatient) {
    // Each case holds the patient's ethnicity code, the code expected under kSetOnly, and the code
    // expected under kResultsFilePrediction. Codes 4 and 5 map to 0 either way, and sex 1 always
    // becomes 128.
    struct Case {
        std::uint8_t ethnicity, expected, results_file;
    } cases[] = {{0, 0, 0}, {1, 128, 128}, {2, 255, 255}, {3, 200, 0}, {4, 0, 0}, {5, 0, 0}};
    for (const auto& c : cases) {
        predicted::NormBlock norm, results_norm;
        auto s = patient("ECCS", 40);
        s->ethnicity = c.ethnicity;
        s->sex = 1;
        predict_consultation({norm, *s, core::TestType::fvc}, kSetOnly);
        EXPECT_EQ(norm.norm_ethnic, c.expected);
        EXPECT_EQ(norm.norm_sex, 128);
        predict_consultation({results_norm, *s, core::TestType::fvc}, kResultsFilePrediction);
        EXPECT_EQ(results_norm.norm_ethnic, c.results_file) << int(c.ethnicity);
    }
}

TEST(Adjust, ScalesEachValueByItsOwnPercentage) {
    predicted::NormBlock norm;
    norm.fvc_pred = 4.0;
    norm.fvc_lln = 3.0;
    norm.fvc_uln = 5.0;
    norm.fev1pct_pred = 80;
    norm.fev1pct_lln = 70;
    norm.fev1fev6_pred = 80;
    norm.mvv_low = 100;
    // Percentages not set here keep their defaults. That is why fev1pct_pred stays at 80.
    AdjustPercentages p;
    p.adjust_fvc = 90;
    p.adjust_fev1 = 90;
    p.adjust_fev1_fev6 = 50;
    p.fvc_adjust2 = 50;
    adjust(norm, p);
    EXPECT_DOUBLE_EQ(norm.fvc_pred, 3.6);   // 90 × 4.0 / 100
    EXPECT_DOUBLE_EQ(norm.fvc_lln, 2.7);
    EXPECT_DOUBLE_EQ(norm.fvc_uln, 4.5);
    EXPECT_DOUBLE_EQ(norm.fev1pct_lln, 63);  // follows adjust_fev1
    EXPECT_DOUBLE_EQ(norm.fev1pct_pred, 80); // adjust_fev1pct is 100
    EXPECT_DOUBLE_EQ(norm.fev1fev6_pred, 20); // scaled twice: 80 × 0.5 × 0.5
    EXPECT_DOUBLE_EQ(norm.mvv_low, 100);     // the MVV band is never scaled
    // adjust scales the values currently in the block, so each call compounds: 3.6 × 90 / 100 =
    // 3.24.
    adjust(norm, p);
    EXPECT_DOUBLE_EQ(norm.fvc_pred, 3.24);  // 81 % after a second call
}

}  // namespace
}  // namespace spiro::testing

namespace spiro::testing {
namespace {

TEST(Adjust, PercentagesComeFromTheSettings) {
    core::sett settings;
    settings.adjust_fvc = 90;
    settings.adjust_fev1_fev6 = 80;
    settings.fvc_adjust2 = 100;
    // Each setting is copied field by field into the AdjustPercentages that adjust consumes.
    const AdjustPercentages p = adjust_percentages(settings);
    EXPECT_EQ(p.adjust_fvc, 90);
    EXPECT_EQ(p.adjust_fev1_fev6, 80);
    EXPECT_EQ(p.fvc_adjust2, 100);
}

}  // namespace
}  // namespace spiro::testing
