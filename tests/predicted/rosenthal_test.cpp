#include "predicted/rosenthal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "norm_expect.h"

namespace spiro::predicted::rosenthal_test {
namespace {

using test::describe;
using test::expect_results;
using test::patient_block;

using Equation = std::function<double(double H)>;  // H in cm

// One height band of one sex: FVC, FEV1 and PEF.
struct Band {
    std::uint8_t sex;
    int from_cm, to_cm;  // heights from `from_cm` up to, not including, `to_cm`
    Equation fvc, fev1, pef;
};

// clang-format off
const Band kBands[] = {
    {kSexMale, 0, 164,
     [](double H) { return 0.0429 * H - 3.619; },
     [](double H) { return 0.03425 * H - 2.78; },
     [](double H) { return 0.073 * H - 5.98; }},
    {kSexMale, 164, 1000,
     [](double H) { return 0.0678 * H - 7.038; },
     [](double H) { return 0.0521 * H - 5.108; },
     [](double H) { return 0.125 * H - 13.14; }},
    {kSexFemale, 0, 154,
     [](double H) { return 0.03918 * H - 3.311; },
     [](double H) { return 0.03316 * H - 2.734; },
     [](double H) { return 0.079 * H - 6.79; }},
    {kSexFemale, 154, 1000,
     [](double H) { return 0.04512 * H - 3.881; },
     [](double H) { return 0.04112 * H - 3.68; },
     [](double H) { return 0.064 * H - 3.94; }},
};
// clang-format on

NormBlock expected_rosenthal(NormBlock p) {
    for (const Band& band : kBands) {
        if (band.sex != p.norm_sex || p.norm_height_cm < band.from_cm || p.norm_height_cm >= band.to_cm)
            continue;
        const double H = p.norm_height_cm;
        p.fvc_pred = band.fvc(H);
        p.fev1_pred = band.fev1(H);
        p.pef_pred = band.pef(H);
    }
    return p;
}

// Both sides of each threshold, at any age (the set has no age test), and no limits.
TEST(Rosenthal, HeightBandsSwitchAtTheThresholdAndNoLimitsAreWritten) {
    const struct {
        std::uint8_t sex;
        int heights[5];
    } people[] = {{kSexMale, {120, 163, 164, 165, 190}}, {kSexFemale, {115, 153, 154, 155, 175}}};
    for (const auto& person : people) {
        for (int height : person.heights) {
            for (int age : {4, 15, 60, 121}) {
                NormBlock norm = patient_block(height, age, person.sex);
                const NormBlock expected = expected_rosenthal(norm);
                pred_rosenthal(norm);
                expect_results(norm, expected, describe(norm));
                EXPECT_NE(norm.fvc_pred, 0.0) << describe(norm);
                EXPECT_EQ(norm.norm_work_height, norm.norm_height_cm);
                EXPECT_EQ(norm.norm_age_min, 4);
                EXPECT_EQ(norm.norm_age_max, 120);
                EXPECT_EQ(norm.norm_has_graph, 1);
            }
        }
    }
}

TEST(Rosenthal, WorkedExamples) {
    // A boy of 163 cm takes the lower band: FVC 0.0429 × 163 − 3.619 = 6.9927 − 3.619 = 3.3737 L; at 164 cm
    // the upper band: 0.0678 × 164 − 7.038 = 11.1192 − 7.038 = 4.0812 L.
    NormBlock short_boy = patient_block(163, 14, kSexMale);
    NormBlock tall_boy = patient_block(164, 14, kSexMale);
    pred_rosenthal(short_boy);
    pred_rosenthal(tall_boy);
    EXPECT_NEAR(short_boy.fvc_pred, 3.3737, 1e-12);
    EXPECT_NEAR(tall_boy.fvc_pred, 4.0812, 1e-12);

    // A girl of 154 cm: FVC 0.04512 × 154 − 3.881 = 6.94848 − 3.881 = 3.06748 L; PEF 0.064 × 154 − 3.94
    // = 9.856 − 3.94 = 5.916 L/s.
    NormBlock girl = patient_block(154, 12, kSexFemale);
    pred_rosenthal(girl);
    EXPECT_NEAR(girl.fvc_pred, 3.06748, 1e-12);
    EXPECT_NEAR(girl.pef_pred, 5.916, 1e-12);
}

TEST(Rosenthal, UnknownSexCodeGivesNoValues) {
    NormBlock norm = patient_block(160, 12, 64);
    const NormBlock untouched = norm;
    pred_rosenthal(norm);
    expect_results(norm, untouched, describe(norm));
}

}  // namespace
}  // namespace spiro::predicted::rosenthal_test
