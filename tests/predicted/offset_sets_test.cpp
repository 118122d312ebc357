// "Morris", "Crapo" and "African SANS451": linear adult equations with constant-offset limits.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "norm_expect.h"
#include "predicted/african_sans451.h"
#include "predicted/crapo.h"
#include "predicted/morris.h"
#include "predicted/norm_parameters.h"

namespace spiro::predicted {
namespace {

using test::describe;
using test::expect_results;
using test::patient_block;
using Row = test::OffsetRow;

// clang-format off
const Row kMorris[] = {
    {kFvc, true,  [](double H, double A) { return 5.83 * H - 0.025 * A - 4.241; }, 1.21,
                  [](double H, double A) { return 4.52 * H - 0.024 * A - 2.852; }, 0.85},
    {kFivc, true, [](double H, double A) { return 5.83 * H - 0.025 * A - 4.241; }, 1.21,
                  [](double H, double A) { return 4.52 * H - 0.024 * A - 2.852; }, 0.85},
    {kFev1, false, [](double H, double A) { return 3.62 * H - 0.032 * A - 1.26; }, 0.90,
                   [](double H, double A) { return 3.50 * H - 0.025 * A - 1.932; }, 0.77},
    {kFev1Pct, false, [](double H, double A) { return 107.12 - 12.28 * H - 0.2422 * A; }, 12.77,
                      [](double H, double A) { return 88.7 - 2.67 * H - 0.1815 * A; }, 11.22},
    {kFef2575, false, [](double H, double A) { return 1.85 * H - 0.045 * A + 2.513; }, 1.83,
                      [](double H, double A) { return 2.36 * H - 0.030 * A + 0.551; }, 1.31},
};

// FVC and FIVC share both equations and the offset, so the worked example can require exact
// equality between them. FEV3 appears only in this set. Only the two volume rows have `upper` set.
const Row kCrapo[] = {
    {kFvc, true,  [](double H, double A) { return 6.00 * H - 0.0214 * A - 4.65; }, 1.115,
                  [](double H, double A) { return 4.91 * H - 0.0216 * A - 3.59; }, 0.676},
    {kFivc, true, [](double H, double A) { return 6.00 * H - 0.0214 * A - 4.65; }, 1.115,
                  [](double H, double A) { return 4.91 * H - 0.0216 * A - 3.59; }, 0.676},
    {kFev1, false, [](double H, double A) { return 4.14 * H - 0.0244 * A - 2.19; }, 0.84,
                   [](double H, double A) { return 3.42 * H - 0.0255 * A - 1.578; }, 0.561},
    {kFev3, false, [](double H, double A) { return 5.35 * H - 0.0271 * A - 3.512; }, 1.02,
                   [](double H, double A) { return 4.42 * H - 0.0257 * A - 2.745; }, 0.62},
    {kFev1Pct, false, [](double H, double A) { return 110.49 - 13 * H - 0.152 * A; }, 8.28,
                      [](double H, double A) { return 126.58 - 20.2 * H - 0.252 * A; }, 9.06},
    {kFef2575, false, [](double H, double A) { return 2.04 * H - 0.038 * A + 2.133; }, 1.67,
                      [](double H, double A) { return 1.54 * H - 0.046 * A + 2.683; }, 1.36},
};

// Only FEV1 and FVC, both with symmetric limits. The routine fills them only for the African
// ethnic code.
const Row kSans451[] = {
    {kFev1, true, [](double H, double A) { return 2.9 * H - 0.027 * A - 0.54; }, 0.75,
                  [](double H, double A) { return 3.4 * H - 0.028 * A - 1.87; }, 0.64},
    {kFvc, true,  [](double H, double A) { return 4.8 * H - 0.024 * A - 3.08; }, 0.89,
                  [](double H, double A) { return 4.5 * H - 0.023 * A - 3.04; }, 0.67},
};
// clang-format on

struct SetCase {
    // A reference to the routine under test. Its `name` labels the failure messages.
    const SetRoutine& routine;
    // Evaluated with H in metres by expected_offset_values.
    std::span<const Row> rows;
    // The value the routine must write into norm_age_min, whether or not it computes anything.
    int age_min;
    // Decides whether the expectation is the computed block or the unchanged input. It must match
    // the routine's own condition, or every age on the far side of the edge fails.
    bool (*computes)(const NormBlock&);  // the routine's own age (and ethnic) test
};

const SetCase kSets[] = {
    {pred_morris, kMorris, 20, [](const NormBlock& n) { return n.norm_age_years >= 20; }},
    {pred_crapo, kCrapo, 18, [](const NormBlock& n) { return n.norm_age_years >= 18; }},
    {pred_african_sans451, kSans451, 18,
     [](const NormBlock& n) { return n.norm_age_years > 18 && n.norm_ethnic == kEthnicAfrican; }},
};

// Each set for both sexes on both sides of its first age, at the end of the range and beyond it, and for each
// ethnic code.
TEST(OffsetLimitSets, EquationsAndAgeAndEthnicTests) {
    // 17 to 20 cover both first ages, 18 and 20. None of the `computes` tests has an upper bound,
    // so 121 is expected to get values just as 120 does.
    const int ages[] = {17, 18, 19, 20, 45, 120, 121};
    for (const SetCase& set : kSets) {
        int computed = 0;
        for (std::uint8_t sex : {kSexMale, kSexFemale}) {
            for (std::uint8_t ethnic : {kEthnicCaucasian, kEthnicAfrican, kEthnicAsian, kEthnicMexican}) {
                for (int age : ages) {
                    // 178 cm for men and 163 cm for women, turned into 1.78 m and 1.63 m inside
                    // the expectation.
                    NormBlock norm = patient_block(sex == kSexMale ? 178 : 163, age, sex, ethnic);
                    const bool computes = set.computes(norm);
                    const NormBlock expected = computes ? test::expected_offset_values(norm, set.rows) : norm;
                    set.routine(norm);
                    const std::string label = std::string(set.routine.name) + " " + describe(norm);
                    expect_results(norm, expected, label);
                    EXPECT_EQ(norm.norm_age_min, set.age_min) << label;
                    EXPECT_EQ(norm.norm_age_max, 120) << label;
                    EXPECT_EQ(norm.norm_has_graph, 0) << label;
                    // These sets keep the working height in metres, the height in centimetres
                    // divided by 100.
                    EXPECT_DOUBLE_EQ(norm.norm_work_height, norm.norm_height_cm / 100.0) << label;
                    // Counts the patients for which values were expected.
                    computed += computes;
                }
            }
        }
        // Guards against a `computes` test that is never true. Such a test would pass with only
        // unchanged blocks.
        EXPECT_GT(computed, 0) << set.routine.name;
    }
}

// Hand-worked values that check the row tables above, not just agreement with them.
TEST(OffsetLimitSets, WorkedExamples) {
    // "Crapo", a man of 1.80 m and 40: FVC 6.00 × 1.80 − 0.0214 × 40 − 4.65 = 10.8 − 0.856 − 4.65 = 5.294 L,
    // with the same band of 1.115 L on both sides: 4.179 and 6.409 L; FIVC the same.
    NormBlock man = patient_block(180, 40, kSexMale);
    pred_crapo(man);
    EXPECT_NEAR(man.fvc_pred, 5.294, 1e-12);
    EXPECT_NEAR(man.fvc_lln, 4.179, 1e-12);
    EXPECT_NEAR(man.fvc_uln, 6.409, 1e-12);
    EXPECT_EQ(man.fivc_pred, man.fvc_pred);
    EXPECT_EQ(man.fivc_lln, man.fvc_lln);
    EXPECT_EQ(man.fivc_uln, man.fvc_uln);
    // FEV3: 5.35 × 1.80 − 0.0271 × 40 − 3.512 = 9.63 − 1.084 − 3.512 = 5.034 L, lower limit 4.014 L.
    EXPECT_NEAR(man.fev3_pred, 5.034, 1e-12);
    EXPECT_NEAR(man.fev3_lln, 4.014, 1e-12);
    // The Crapo FEV3 row has `upper` false, so no upper limit is written.
    EXPECT_EQ(man.fev3_uln, 0.0);

    // "Morris", a woman of 1.65 m and 50: FEV1/FVC 88.7 − 2.67 × 1.65 − 0.1815 × 50 = 88.7 − 4.4055 − 9.075
    // = 75.2195 %, lower limit 75.2195 − 11.22 = 63.9995 %, no upper limit.
    NormBlock woman = patient_block(165, 50, kSexFemale);
    pred_morris(woman);
    EXPECT_NEAR(woman.fev1pct_pred, 75.2195, 1e-12);
    EXPECT_NEAR(woman.fev1pct_lln, 63.9995, 1e-12);
    // FEV1/FVC rows have no upper limit in any of these sets.
    EXPECT_EQ(woman.fev1pct_uln, 0.0);

    // "African SANS451", an African man of 1.70 m and 30: FEV1 2.9 × 1.70 − 0.027 × 30 − 0.54 = 4.93 − 0.81
    // − 0.54 = 3.58 L, limits 3.58 ∓ 0.75 = 2.83 and 4.33 L.
    NormBlock african = patient_block(170, 30, kSexMale, kEthnicAfrican);
    pred_african_sans451(african);
    EXPECT_NEAR(african.fev1_pred, 3.58, 1e-12);
    EXPECT_NEAR(african.fev1_lln, 2.83, 1e-12);
    EXPECT_NEAR(african.fev1_uln, 4.33, 1e-12);
}

// Sex code 1 is neither male nor female. Age 40 and the African code pass every set's age and
// ethnic test, so only the sex test can stop the routine.
TEST(OffsetLimitSets, UnknownSexCodeGivesNoValues) {
    for (const SetCase& set : kSets) {
        NormBlock norm = patient_block(175, 40, 1, kEthnicAfrican);
        const NormBlock untouched = norm;
        set.routine(norm);
        expect_results(norm, untouched, std::string(set.routine.name));
    }
}

}  // namespace
}  // namespace spiro::predicted
