/*
 * Checks pred_knudson against three tables restated here: predicted-value equations by sex and age
 * band, lower-limit factors in their own bands, and FEV1/FVC equations with their own factor.
 * row_for searches each table separately. As a result, a patient can get predicted values but no
 * limits or ratio, because the factor and ratio tables stop at 85 for men and at 88 for women
 * while the predicted bands run open-ended. expected_knudson assembles the whole expected block.
 * The tests then walk both sides of every band edge, pin hand-worked numbers, and confirm that
 * ages or codes outside every band change nothing but still receive the description.
 */
#include "predicted/knudson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "norm_expect.h"
#include "predicted/norm_parameters.h"

namespace spiro::predicted {
namespace {

using test::describe;
using test::expect_results;
using test::patient_block;

using Equation = std::function<double(double H, double A)>;  // H in cm, A in years
// Upper bound for the open-ended bands; any real age is below it, including the 120 tested.
constexpr int kNoEnd = 1000;

// One row of the predicted-value tables: the band "from to under to" and its five equations.
struct PredictedRow {
    std::uint8_t sex;
    // Bands are half-open: from is included and to is not, so age 12 belongs to the 12 to 25 band.
    int from, to;
    Equation fev1, fvc, fef50, fef75, fef2575;
};

// clang-format off
const PredictedRow kPredictedTable[] = {
    {kSexMale, 6, 12,
     [](double H, double) { return 0.0348 * H - 2.8142; },
     [](double H, double) { return 0.0409 * H - 3.3756; },
     [](double H, double) { return 0.0378 * H - 2.5454; },
     [](double H, double) { return 0.0171 * H - 1.0149; },
     [](double H, double) { return 0.0338 * H - 2.3197; }},
    {kSexMale, 12, 25,
     [](double H, double A) { return 0.0519 * H - 6.1181 + 0.0636 * A; },
     [](double H, double A) { return 0.0590 * H - 6.8865 + 0.0739 * A; },
     [](double H, double A) { return 0.0543 * H - 6.3851 + 0.1150 * A; },
     [](double H, double A) { return 0.0397 * H - 4.2421 - 0.0057 * A; },
     [](double H, double A) { return 0.0539 * H - 6.1990 + 0.0749 * A; }},
    {kSexMale, 25, kNoEnd,
     [](double H, double A) { return 0.0665 * H - 6.5147 - 0.0292 * A; },
     [](double H, double A) { return 0.0844 * H - 8.7818 - 0.0298 * A; },
     [](double H, double A) { return 0.0684 * H - 5.5409 - 0.0366 * A; },
     [](double H, double A) { return 0.0310 * H - 2.4827 - 0.0230 * A; },
     [](double H, double A) { return 0.0579 * H - 4.5175 - 0.0363 * A; }},
    {kSexFemale, 6, 11,
     [](double H, double) { return 0.0336 * H - 2.7578; },
     [](double H, double) { return 0.0430 * H - 3.7486; },
     [](double, double A) { return 0.1846 * A + 0.7362; },
     [](double H, double) { return 0.0109 * H - 0.1657; },
     [](double H, double) { return 0.0220 * H - 0.8119; }},
    // FEF75 of girls 11 to under 20 is checked against the published equation, whose age-squared term is
    // − 0.0075 A² (the reference table prints + 0.00005625 A², which puts a 15-year-old's FEF75 level with
    // her FEF50).
    {kSexFemale, 11, 20,
     [](double H, double A) { return 0.0351 * H - 3.7622 + 0.0694 * A; },
     [](double H, double A) { return 0.0416 * H - 4.4470 + 0.0699 * A; },
     [](double H, double A) { return 0.0288 * H - 2.3040 + 0.1111 * A; },
     [](double H, double A) { return 0.0243 * H - 4.4009 + 0.2923 * A - 0.0075 * A * A; },
     [](double H, double A) { return 0.0279 * H - 2.8007 + 0.1275 * A; }},
    {kSexFemale, 20, 70,
     [](double H, double A) { return 0.0332 * H - 1.8210 - 0.0190 * A; },
     [](double H, double A) { return 0.0444 * H - 3.1947 - 0.0169 * A; },
     [](double H, double A) { return 0.0321 * H - 0.4371 - 0.0240 * A; },
     [](double H, double A) { return 0.0174 * H - 0.1822 - 0.0254 * A; },
     [](double H, double A) { return 0.0300 * H - 0.4057 - 0.0309 * A; }},
    {kSexFemale, 70, kNoEnd,
     [](double H, double A) { return 0.0143 * H + 2.6539 - 0.0397 * A; },
     [](double H, double A) { return 0.0313 * H - 0.1889 - 0.0296 * A; },
     [](double H, double A) { return 0.0118 * H + 6.2402 - 0.0755 * A; },
     [](double, double A) { return 1.8894 - 0.0172 * A; },
     [](double, double A) { return 6.3706 - 0.0615 * A; }},
};

// One row of the lower-limit factor tables.
struct FactorRow {
    std::uint8_t sex;
    int from, to;
    double fev1, fvc, fef50, fef75, fef2575;
};

// These bands differ from the predicted ones. Men from 25 use one equation band but two factor
// bands (25 to 40 and 40 to 85), and the table ends at 85 for men and 88 for women.
const FactorRow kFactorTable[] = {
    {kSexMale,   6, 12,  0.780, 0.749, 0.574, 0.244, 0.439},
    {kSexMale,   12, 25, 0.812, 0.798, 0.549, 0.466, 0.588},
    {kSexMale,   25, 40, 0.791, 0.811, 0.651, 0.405, 0.553},
    {kSexMale,   40, 85, 0.772, 0.734, 0.417, 0.410, 0.403},
    {kSexFemale, 6, 11,  0.730, 0.730, 0.516, 0.329, 0.383},
    {kSexFemale, 11, 20, 0.818, 0.749, 0.603, 0.440, 0.562},
    {kSexFemale, 20, 40, 0.703, 0.769, 0.496, 0.328, 0.448},
    {kSexFemale, 40, 70, 0.779, 0.752, 0.542, 0.403, 0.592},
    {kSexFemale, 70, 88, 0.726, 0.718, 0.537, 0.404, 0.569},
};

// FEV1/FVC: predicted, lower limit = factor × predicted.
struct RatioRow {
    std::uint8_t sex;
    int from, to;
    Equation pred;
    double factor;
};

// Ratio bands split at 25 for men and 20 for women, again ending at 85 and 88.
const RatioRow kRatioTable[] = {
    {kSexMale,   6, 25,  [](double H, double) { return 100.4389 - 0.0813 * H; }, 0.850},
    {kSexMale,   25, 85, [](double, double A) { return 86.6862 - 0.105 * A; }, 0.869},
    {kSexFemale, 6, 20,  [](double H, double A) { return 109.9739 - 0.1909 * H + 0.6655 * A; }, 0.805},
    {kSexFemale, 20, 88, [](double H, double A) { return 121.6777 - 0.1852 * H - 0.1896 * A; }, 0.859},
};
// clang-format on

template <class Row, std::size_t N>
const Row* row_for(const Row (&table)[N], std::uint8_t sex, int age) {
    // First match wins, but bands never overlap within a sex, so row order does not matter.
    for (const Row& row : table) {
        if (row.sex == sex && age >= row.from && age < row.to) return &row;
    }
    // No row means the caller leaves those fields as they came in.
    return nullptr;
}

NormBlock expected_knudson(NormBlock patient) {
    const double H = patient.norm_height_cm, A = patient.norm_age_years;
    const std::uint8_t sex = patient.norm_sex;
    // Each table is looked up on its own, so one missing row never blocks the others.
    if (const PredictedRow* p = row_for(kPredictedTable, sex, patient.norm_age_years)) {
        patient.fev1_pred = p->fev1(H, A);
        patient.fvc_pred = p->fvc(H, A);
        patient.fef50_pred = p->fef50(H, A);
        patient.fef75_pred = p->fef75(H, A);
        patient.fef2575_pred = p->fef2575(H, A);
    }
    if (const FactorRow* f = row_for(kFactorTable, sex, patient.norm_age_years)) {
        // Limits multiply the predicted values written just above, so this step must come after
        // the predicted step.
        patient.fev1_lln = f->fev1 * patient.fev1_pred;
        patient.fvc_lln = f->fvc * patient.fvc_pred;
        patient.fef50_lln = f->fef50 * patient.fef50_pred;
        patient.fef75_lln = f->fef75 * patient.fef75_pred;
        patient.fef2575_lln = f->fef2575 * patient.fef2575_pred;
    }
    if (const RatioRow* r = row_for(kRatioTable, sex, patient.norm_age_years)) {
        patient.fev1pct_pred = r->pred(H, A);
        // The ratio limit is the factor times the ratio predicted here, for example 0.869 ×
        // (86.6862 − 0.105 × 30) for a man of 30.
        patient.fev1pct_lln = r->factor * patient.fev1pct_pred;
    }
    return patient;
}

// Every band of every table, on both sides of each edge.
TEST(Knudson, EveryAgeBandFollowsTheReferenceTables) {
    const struct {
        std::uint8_t sex;
        std::vector<int> ages;
    } people[] = {
        {kSexMale, {6, 11, 12, 24, 25, 39, 40, 84, 85, 90, 120}},
        {kSexFemale, {6, 10, 11, 15, 19, 20, 39, 40, 69, 70, 87, 88, 95}},
    };
    for (const auto& person : people) {
        for (int age : person.ages) {
            // Children under 11 get 130 cm; everyone else gets 178 cm for men and 164 cm for
            // women, so a girl of 11 is measured at 164.
            const int height_cm = age < 11 ? 130 : person.sex == kSexMale ? 178 : 164;
            NormBlock norm = patient_block(height_cm, age, person.sex);
            const NormBlock expected = expected_knudson(norm);
            pred_knudson(norm);
            expect_results(norm, expected, describe(norm));
            // Every listed age has a predicted row, so a zero FVC here would mean the call skipped
            // a valid patient.
            EXPECT_NE(norm.fvc_pred, 0.0) << describe(norm);
            EXPECT_EQ(norm.norm_work_height, norm.norm_height_cm);
        }
    }
}

TEST(Knudson, WorkedExamples) {
    // A man of 30 and 180 cm: FVC 0.0844 × 180 − 8.7818 − 0.0298 × 30 = 15.192 − 8.7818 − 0.894 = 5.5162 L,
    // lower limit 0.811 × 5.5162 = 4.4736382 L.
    NormBlock man = patient_block(180, 30, kSexMale);
    pred_knudson(man);
    EXPECT_NEAR(man.fvc_pred, 5.5162, 1e-9);
    EXPECT_NEAR(man.fvc_lln, 4.4736382, 1e-9);

    // A man of 90 gets predicted values without lower limits and without FEV1/FVC: FEV1 0.0665 × 180
    // − 6.5147 − 0.0292 × 90 = 11.97 − 6.5147 − 2.628 = 2.8273 L.
    NormBlock old_man = patient_block(180, 90, kSexMale);
    pred_knudson(old_man);
    EXPECT_NEAR(old_man.fev1_pred, 2.8273, 1e-9);
    // At 90 no factor or ratio row matches, so the limits and FEV1/FVC stay at 0.
    EXPECT_EQ(old_man.fev1_lln, 0.0);
    EXPECT_EQ(old_man.fev1pct_pred, 0.0);
    EXPECT_EQ(old_man.fev1pct_lln, 0.0);

    // A woman of 70 takes the 70-and-over equations and the 70-to-under-88 factors: FEF75 1.8894 − 0.0172 ×
    // 70 = 0.6854 L/s, lower limit 0.404 × 0.6854 = 0.2769016 L/s.
    NormBlock woman = patient_block(160, 70, kSexFemale);
    pred_knudson(woman);
    // The 70-and-over FEF75 equation ignores height, so the 160 cm height does not enter.
    EXPECT_NEAR(woman.fef75_pred, 0.6854, 1e-9);
    EXPECT_NEAR(woman.fef75_lln, 0.2769016, 1e-9);

    // A girl of 15 and 160 cm, FEF75 with the published age-squared term: 0.0243 × 160 − 4.4009 + 0.2923 × 15
    // − 0.0075 × 225 = 3.888 − 4.4009 + 4.3845 − 1.6875 = 2.1841 L/s; lower limit 0.440 × 2.1841 = 0.961004.
    NormBlock girl = patient_block(160, 15, kSexFemale);
    pred_knudson(girl);
    // With the printed + 0.00005625 A² term instead, this value would be about 3.8716, so the
    // check tells the two apart.
    EXPECT_NEAR(girl.fef75_pred, 2.1841, 1e-9);
    EXPECT_NEAR(girl.fef75_lln, 0.961004, 1e-9);

    // A girl of 8: FEF50 depends on age, not height: 0.1846 × 8 + 0.7362 = 2.2130 L/s at any height.
    NormBlock small_girl = patient_block(125, 8, kSexFemale);
    pred_knudson(small_girl);
    EXPECT_NEAR(small_girl.fef50_pred, 2.213, 1e-9);
}

TEST(Knudson, UnderSixOrUnknownSexCodeGivesTheDescriptionButNoValues) {
    // Ages 5 and 0 fall below every band's start of 6, and the last patient carries a raw sex code
    // of 1.
    const NormBlock patients[] = {patient_block(110, 5, kSexMale), patient_block(105, 5, kSexFemale),
                                  patient_block(100, 0, kSexMale), patient_block(175, 40, 1)};
    for (NormBlock norm : patients) {
        const NormBlock untouched = norm;
        pred_knudson(norm);
        expect_results(norm, untouched, describe(norm));
        // The description is written even when no values are: range 6 to 120 and no graph.
        EXPECT_EQ(norm.norm_age_min, 6);
        EXPECT_EQ(norm.norm_age_max, 120);
        EXPECT_EQ(norm.norm_has_graph, 0);
    }
}

}  // namespace
}  // namespace spiro::predicted
