#include "predicted/lindall.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "norm_expect.h"

namespace spiro::predicted {
namespace {

using test::describe;
using test::expect_results;
using test::patient_block;

NormBlock expected_lindall(NormBlock p) {
    const double H = p.norm_height_cm, A = p.norm_age_years;
    const bool man = p.norm_sex == kSexMale;
    p.mvv_pred = man ? 1.34 * H - 1.26 * A - 21.4 : 0.807 * H - 0.57 * A - 5.5;
    const double band = man ? 0.568 : 0.21;
    p.mvv_low = p.mvv_pred * (1 - band);
    p.mvv_high = p.mvv_pred * (1 + band);
    return p;
}

TEST(Lindall, MvvAndItsBandForMenAndWomen) {
    const NormBlock patients[] = {
        patient_block(110, 4, kSexMale),    patient_block(175, 40, kSexMale),
        patient_block(168, 90, kSexMale),   patient_block(105, 4, kSexFemale),
        patient_block(165, 40, kSexFemale), patient_block(158, 120, kSexFemale),
    };
    for (NormBlock norm : patients) {
        const NormBlock expected = expected_lindall(norm);
        pred_lindall(norm);
        expect_results(norm, expected, describe(norm));
        EXPECT_EQ(norm.norm_age_min, 4);
        EXPECT_EQ(norm.norm_age_max, 120);
        EXPECT_EQ(norm.norm_has_graph, 0);
        EXPECT_EQ(norm.norm_work_height, norm.norm_height_cm);
    }
}

TEST(Lindall, WorkedExamples) {
    // A woman of 40 and 165 cm: 0.807 × 165 − 0.57 × 40 − 5.5 = 133.155 − 22.8 − 5.5 = 104.855 L/min; band
    // ± 21 %: 104.855 × 0.79 = 82.83545 and 104.855 × 1.21 = 126.87455 L/min.
    NormBlock woman = patient_block(165, 40, kSexFemale);
    pred_lindall(woman);
    EXPECT_NEAR(woman.mvv_pred, 104.855, 1e-12);
    EXPECT_NEAR(woman.mvv_low, 82.83545, 1e-12);
    EXPECT_NEAR(woman.mvv_high, 126.87455, 1e-12);

    // A man of 40 and 175 cm: 1.34 × 175 − 1.26 × 40 − 21.4 = 234.5 − 50.4 − 21.4 = 162.7 L/min; band ± 56.8
    // %: 162.7 × 0.432 = 70.2864 and 162.7 × 1.568 = 255.1136 L/min.
    NormBlock man = patient_block(175, 40, kSexMale);
    pred_lindall(man);
    EXPECT_NEAR(man.mvv_pred, 162.7, 1e-12);
    EXPECT_NEAR(man.mvv_low, 70.2864, 1e-12);
    EXPECT_NEAR(man.mvv_high, 255.1136, 1e-12);
}

// An MVV consultation runs the set over whatever the block held: every other value keeps its value.
TEST(Lindall, WritesOnlyTheMvvPredictionAndBand) {
    NormBlock norm = patient_block(180, 50, kSexMale);
    int i = 0;
    visit_norm_results(norm, [&](const char*, double& value) { value = 1.0 + i++; });
    NormBlock expected = expected_lindall(norm);
    pred_lindall(norm);
    expect_results(norm, expected, describe(norm));

    // A sex code that is neither male nor female changes nothing, not even the MVV.
    NormBlock other = patient_block(180, 50, 7);
    other.mvv_pred = 99;
    pred_lindall(other);
    EXPECT_EQ(other.mvv_pred, 99.0);
    EXPECT_EQ(other.mvv_low, 0.0);
    EXPECT_EQ(other.norm_age_max, 120);
}

}  // namespace
}  // namespace spiro::predicted
