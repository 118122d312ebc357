/*
 * Checks pred_hsu against an independent recomputation built from a table of power-law
 * coefficients, one row per sex and ethnic group. expected_hsu turns the patient's height into
 * predicted values and lower limits for that row. The main test runs every row at ages on both
 * sides of the 7 to 18 band and compares every result field. Other tests cover codes the table
 * lacks and pin one hand-computed number, so a mistake shared by the table and the code still
 * shows.
 */
#include "predicted/hsu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "norm_expect.h"

namespace spiro::predicted {
namespace {

using test::describe;
using test::expect_results;
using test::patient_block;

// Predicted value is k × H^p, with H the height in cm.
struct PowerLaw {
    double k, p;
};

// sex and ethnic pick the row; each f_ factor is squared to give the lower-limit fraction, and
// f_volume serves both FVC and FEV1.
struct Group {
    std::uint8_t sex, ethnic;
    PowerLaw fvc, fev1, pef, fef2575;
    double f_volume, f_pef, f_fef2575;
};

// clang-format off
const Group kGroups[] = {
    {kSexMale,   kEthnicCaucasian, {0.000358, 3.18}, {0.000774, 3.00}, {0.000335, 2.79}, {0.000798, 2.46},
     0.87, 0.82, 0.74},
    {kSexMale,   kEthnicAfrican,   {0.00107, 2.93},  {0.00103, 2.92},  {0.000174, 2.92}, {0.000361, 2.60},
     0.83, 0.78, 0.64},
    {kSexMale,   kEthnicMexican,   {0.00106, 2.97},  {0.00173, 2.85},  {0.000769, 2.63}, {0.000913, 2.45},
     0.87, 0.83, 0.75},
    {kSexFemale, kEthnicCaucasian, {0.00257, 2.78},  {0.00379, 2.68},  {0.00258, 2.37},  {0.00379, 2.16},
     0.86, 0.82, 0.72},
    {kSexFemale, kEthnicAfrican,   {0.000834, 2.98}, {0.00114, 2.89},  {0.000551, 2.68}, {0.00145, 2.34},
     0.85, 0.80, 0.70},
    {kSexFemale, kEthnicMexican,   {0.00125, 2.92},  {0.00161, 2.85},  {0.000697, 2.64}, {0.0012, 2.40},
     0.86, 0.82, 0.76},
};
// clang-format on

// Volumes: k × H^p mL, flows k × H^p L/min; lower limit predicted × f².
NormBlock expected_hsu(NormBlock p, const Group& g) {
    const double H = p.norm_height_cm;
    // The power law gives mL, so dividing by 1000 gives litres.
    p.fvc_pred = g.fvc.k * std::pow(H, g.fvc.p) / 1000;
    p.fev1_pred = g.fev1.k * std::pow(H, g.fev1.p) / 1000;
    // Flows come out in L/min; dividing by 60 gives L/s.
    p.pef_pred = g.pef.k * std::pow(H, g.pef.p) / 60;
    p.fef2575_pred = g.fef2575.k * std::pow(H, g.fef2575.p) / 60;
    // Squaring the factor: 0.87 × 0.87 = 0.7569 of the predicted value.
    p.fvc_lln = p.fvc_pred * g.f_volume * g.f_volume;
    p.fev1_lln = p.fev1_pred * g.f_volume * g.f_volume;
    p.pef_lln = p.pef_pred * g.f_pef * g.f_pef;
    p.fef2575_lln = p.fef2575_pred * g.f_fef2575 * g.f_fef2575;
    return p;
}

void expect_description(const NormBlock& norm) {
    EXPECT_EQ(norm.norm_age_min, 7) << describe(norm);
    EXPECT_EQ(norm.norm_age_max, 18) << describe(norm);
    EXPECT_EQ(norm.norm_has_graph, 1) << describe(norm);
}

// Every group from 7 to 18 inclusive; nothing at 6 or 19.
TEST(Hsu, EveryGroupComputesFromSevenToEighteenInclusive) {
    // Ages 6 and 19 sit just outside the band; heights rise with age so each child is plausible.
    const struct { int age, height; } children[] = {{6, 118}, {7, 122}, {12, 150}, {18, 170}, {19, 172}};
    for (const Group& g : kGroups) {
        for (const auto& child : children) {
            NormBlock norm = patient_block(child.height, child.age, g.sex, g.ethnic);
            const bool computes = child.age >= 7 && child.age <= 18;
            // Outside the band the expectation is the input itself, so expect_results proves no
            // field was written.
            const NormBlock expected = computes ? expected_hsu(norm, g) : norm;
            pred_hsu(norm);
            expect_results(norm, expected, describe(norm));
            // The description fields are checked at every age, including ages that get no values.
            expect_description(norm);
            EXPECT_EQ(norm.norm_work_height, norm.norm_height_cm);
            // Guards against a pass where both the expected and the actual values are all zero.
            EXPECT_EQ(norm.fvc_pred != 0, computes) << describe(norm);
        }
    }
}

TEST(Hsu, AsianCodeAndUnknownSexGetNothing) {
    // The third patient carries a raw sex code of 1 and must also get no values.
    const NormBlock patients[] = {patient_block(150, 12, kSexMale, kEthnicAsian),
                                  patient_block(150, 12, kSexFemale, kEthnicAsian),
                                  patient_block(150, 12, 1, kEthnicCaucasian)};
    for (NormBlock norm : patients) {
        // Copy taken before the call, so any field the call writes shows up as a difference.
        const NormBlock untouched = norm;
        pred_hsu(norm);
        expect_results(norm, untouched, describe(norm));
        expect_description(norm);
    }
}

TEST(Hsu, WorkedExample) {
    // A white boy of 150 cm: FVC = 0.000358 × 150^3.18 / 1000, about 2.978 L; lower limit 0.87² = 0.7569 of
    // it.
    NormBlock boy = patient_block(150, 12, kSexMale);
    pred_hsu(boy);
    // 2.978 is rounded to three decimals, hence the 5e-4 tolerance.
    EXPECT_NEAR(boy.fvc_pred, 2.978, 5e-4);
    // The lower limit is an exact product of the predicted value, so the tolerance is tight.
    EXPECT_NEAR(boy.fvc_lln, 0.7569 * boy.fvc_pred, 1e-12);
}

}  // namespace
}  // namespace spiro::predicted
