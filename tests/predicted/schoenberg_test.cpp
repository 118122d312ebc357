/*
 * Tests pred_schoenberg by rebuilding its expected output inside the test. kGroups holds eight
 * equation groups keyed by sex, ethnic code and child or adult. quantities turns the patient block
 * into the equation inputs, each raised to at least 0.1, and group_for picks the one matching
 * group or none. expected_schoenberg then fills a copy of the block with the predictions, the
 * black-male FVC replacement, FEF25, FIVC and the limits. The tests build patients with
 * patient_block, run pred_schoenberg, and compare either the whole block or hand-worked numbers,
 * with edge cases for the child/adult ages, age 0, missing height or weight, and unmatched groups.
 */
#include "predicted/schoenberg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "norm_expect.h"
#include "predicted/norm_parameters.h"

namespace spiro::predicted::schoenberg_test {
namespace {

using test::describe;
using test::expect_results;
using test::patient_block;

// The quantities of the reference equations: H cm, W kg, A years, R = H / W^(1/3), BSA m².
struct V {
    // R is height over the cube root of weight: for 175 cm and 80 kg, 80^(1/3) ≈ 4.309, so R ≈
    // 40.6.
    double H, W, A, R, BSA;
};
using Equation = std::function<double(const V&)>;

// Natural logarithm under a short name so the equations read like the tables; its argument is kept
// above 0 by the 0.1 floor in quantities.
double ln(double x) {
    return std::log(x);
}
// Used by equations written as the square of a linear form, so those results are never negative.
double sq(double x) {
    return x * x;
}

// One row of kGroups; a patient matches it only when sex, ethnic code and the child/adult flag all
// agree.
struct Group {
    std::uint8_t sex, ethnic;
    // Chooses between the child and adult equations; group_for sets the flag at 15 years for girls
    // and 18 for everyone else.
    bool adult;
    // Seven predicted parameters per group; FEF25, FIVC and all limits are derived afterwards in
    // expected_schoenberg rather than stored here.
    Equation fvc, fev1, fev1pct, pef, fef75, fef50, pif;
};

// The eight groups as the reference tables write them.
// clang-format off
const Group kGroups[] = {
    {kSexMale, kEthnicCaucasian, false,  // white boys
     [](const V& v) { return std::exp(11.249 * ln(v.H) - 35.691 + 0.00045415 * v.A * v.W - 2.8237 * ln(v.W)
                                      - 0.21144 * v.R - 0.000035056 * v.H * v.W); },
     [](const V& v) { return std::exp(9.7358 * ln(v.H) - 30.365 + 0.0018356 * v.A * v.A - 2.5075 * ln(v.W)
                                      - 0.18411 * v.R - 0.20994 * ln(v.A)); },
     [](const V& v) { return 154.3 - 0.4859 * v.H - 4.2 * v.A + 0.03369 * v.A * v.H - 0.0106 * v.A * v.W; },
     [](const V& v) { return std::exp(11.773 * ln(v.H) - 34.109 + 0.0026852 * v.A * v.A - 3.3359 * ln(v.W)
                                      - 0.24128 * v.R - 0.37693 * ln(v.A)); },
     [](const V& v) { return std::exp(0.00052237 * v.A * v.H + 1.4549 - 0.58939 * ln(v.A)); },
     [](const V& v) { return std::exp(9.1744 * ln(v.H) - 25.855 + 0.0025391 * v.A * v.A - 2.6735 * ln(v.W)
                                      - 0.19033 * v.R - 0.34913 * ln(v.A)); },
     [](const V& v) { return 1.19 * v.BSA - 0.00288 * v.W - 0.023 * v.A + 6.03; }},
    {kSexFemale, kEthnicCaucasian, false,  // white girls
     [](const V& v) { return std::exp(10.204 * ln(v.H) - 32.259 + 0.00062683 * v.A * v.W - 2.6088 * ln(v.W)
                                      - 0.1925 * v.R - 0.00003272 * v.H * v.W); },
     [](const V& v) { return std::exp(9.8345 * ln(v.H) - 30.866 + 0.0011996 * v.A * v.A - 2.5635 * ln(v.W)
                                      - 0.1896 * v.R); },
     [](const V& v) { return 119.5 - 7.834 * ln(v.W); },
     [](const V& v) { return std::exp(16.683 * ln(v.H) - 48.05 + 0.0013165 * v.A * v.A - 5.0198 * ln(v.W)
                                      - 0.35916 * v.R); },
     [](const V& v) { return std::exp(0.0067519 * v.R + 0.0005742 * v.A * v.H + 1.2584 - 0.6361 * ln(v.A)); },
     [](const V& v) { return std::exp(9.8184 * ln(v.H) - 27.645 + 0.0024174 * v.A * v.A - 2.8926 * ln(v.W)
                                      - 0.20502 * v.R - 0.31658 * ln(v.A)); },
     [](const V& v) { return 1.15 * v.BSA - 0.014 * v.A + 3.8; }},
    {kSexMale, kEthnicAfrican, false,  // black boys
     [](const V& v) { return std::exp(5.3515 * ln(v.H) - 21.127 + 0.0031258 * v.A * v.W + 0.11743 * v.A
                                      - 0.060587 * v.W - 0.091078 * v.R - 0.0093942 * v.A * v.A); },
     [](const V& v) { return std::exp(1.7855 * ln(v.A) + 4.6608 * ln(v.H) - 19.916 + 0.0028177 * v.A * v.W
                                      - 0.053205 * v.W - 0.07707 * v.R - 0.25074 * v.A); },
     [](const V& v) { return 171.7 - 0.5279 * v.H - 5.142 * v.A + 0.03278 * v.A * v.H; },
     [](const V& v) { return std::exp(4.4171 * ln(v.H) - 15.774 + 0.0030123 * v.A * v.W - 0.056052 * v.W
                                      - 0.080193 * v.R - 0.004415 * v.A * v.A); },
     [](const V& v) { return std::exp(0.0011102 * v.A * v.H + 3.4746 - 0.15537 * v.A - 0.034209 * v.R
                                      - 0.32847 * ln(v.W)); },
     [](const V& v) { return std::exp(0.00074174 * v.A * v.H + 1.7834 - 0.092847 * v.A - 0.014478 * v.R); },
     [](const V& v) { return sq(0.66024 * ln(v.A) + 0.0002358 * v.H * v.W + 0.78094 - 0.00013061 * v.A * v.H
                                - 0.000063944 * v.W * v.W - 0.030355 * v.W); }},
    {kSexFemale, kEthnicAfrican, false,  // black girls
     [](const V& v) { return std::exp(9.1226 * ln(v.H) - 28.692 + 0.00017821 * v.A * v.H - 2.3079 * ln(v.W)
                                      - 0.18449 * v.R); },
     [](const V& v) { return std::exp(0.20034 * ln(v.A) + 8.6012 * ln(v.H) - 27.919 - 2.0821 * ln(v.W)
                                      - 0.16727 * v.R); },
     [](const V& v) { return 101.8 - 0.005163 * v.A * v.H; },
     [](const V& v) { return std::exp(2.3032 * ln(v.H) - 9.5309 - 0.014634 * v.R); },
     [](const V& v) { return std::exp(0.0007313 * v.A * v.H + 0.91167 - 0.0049228 * v.A * v.A
                                      - 0.012704 * v.R); },
     [](const V& v) { return std::exp(0.00083857 * v.A * v.H + 1.3055 - 0.0050798 * v.A * v.A
                                      - 0.015592 * v.R); },
     [](const V& v) { return sq(0.17967 * ln(v.A) + 0.00010795 * v.H * v.W + 1.218 - 0.0003506 * v.A * v.A
                                - 0.00010468 * v.W * v.W); }},
    {kSexMale, kEthnicCaucasian, true,  // white men
     [](const V& v) { return 1.946 * ln(v.A) + 0.0005674 * v.H * v.W - 4.907 - 0.0009916 * v.A * v.W
                             - 0.000356 * v.W * v.W; },
     [](const V& v) { return 0.7466 * ln(v.A) + 0.0006394 * v.H * v.W - 0.05296 - 0.06385 * v.W
                             - 0.0001608 * v.W * v.W - 0.000003313 * v.A * v.H * v.W; },
     [](const V& v) { return 0.6249 * v.H + 25.58 + 0.005532 * v.A * v.A + 0.002723 * v.W * v.W
                             + 0.007422 * v.A * v.W - 0.006719 * v.A * v.H - 0.004345 * v.H * v.W; },
     [](const V& v) { return sq(0.66024 * ln(v.A) + 0.0002358 * v.H * v.W + 0.78094 - 0.00013061 * v.A * v.H
                                - 0.000063944 * v.W * v.W - 0.030355 * v.W); },
     [](const V& v) { return sq(0.013063 * v.H - 0.31327 + 0.00014436 * v.A * v.A - 0.00013318 * v.A * v.H); },
     [](const V& v) { return sq(0.019591 * v.H - 1.0215 + 0.045963 * v.A - 0.00030793 * v.A * v.H); },
     [](const V& v) { return 1.19 * v.BSA - 0.00288 * v.W - 0.023 * v.A + 6.03; }},
    {kSexFemale, kEthnicCaucasian, true,  // white women
     [](const V& v) { return 1.504 * ln(v.A) + 0.000723 * v.H * v.W - 1.916 - 0.0002582 * v.A * v.H
                             - 0.06831 * v.W - 0.0002565 * v.W * v.W; },
     [](const V& v) { return 0.8054 * ln(v.A) + 0.02691 * v.H - 3.895 + 0.0001722 * v.H * v.W
                             - 0.0002652 * v.A * v.H - 0.000194 * v.W * v.W; },
     [](const V& v) { return 0.1815 * v.H + 110.3 + 0.007434 * v.A * v.W - 11.19 * ln(v.A)
                             - 0.002409 * v.A * v.H - 0.002046 * v.H * v.W; },
     [](const V& v) { return sq(0.17967 * ln(v.A) + 0.00010795 * v.H * v.W + 1.218 - 0.00013506 * v.A * v.A
                                - 0.00010468 * v.W * v.W); },
     [](const V& v) { return sq(2.8244 * ln(v.H) - 12.092 + 0.00013058 * v.A * v.W + 0.000093962 * v.A * v.A
                                - 0.000043913 * v.H * v.W - 0.00018135 * v.A * v.H); },
     [](const V& v) { return sq(17.079 * ln(v.H) - 68.671 + 0.000028891 * v.A * v.W - 0.099885 * v.H
                                - 0.00011958 * v.A * v.A); },
     [](const V& v) { return 1.15 * v.BSA - 0.014 * v.A + 3.8; }},
    {kSexMale, kEthnicAfrican, true,  // black men
     [](const V& v) { return 3.588 * ln(v.W) + 0.05496 * v.H - 18.07 - 0.000212 * v.A * v.A
                             - 0.0002163 * v.H * v.W; },
     [](const V& v) { return 0.06692 * v.H - 8.407 + 0.1826 * v.A - 0.0009733 * v.A * v.H
                             - 0.0004025 * v.A * v.A; },
     [](const V& v) { return 0.8238 * v.W + 308.4 - 65.42 * ln(v.W) - 0.002403 * v.A * v.W; },
     [](const V& v) { return sq(0.034996 * v.H - 3.817 + 0.15381 * v.A - 0.00074705 * v.A * v.H
                                - 0.00035704 * v.A * v.A); },
     [](const V& v) { return sq(0.020485 * v.H - 1.8921 + 0.072688 * v.A - 0.00048139 * v.A * v.H); },
     [](const V& v) { return sq(0.028112 * v.H - 2.9197 + 0.1212 * v.A - 0.00061762 * v.A * v.H
                                - 0.00028221 * v.A * v.A); },
     [](const V& v) { return sq(0.66024 * ln(v.A) + 0.0002358 * v.H * v.W + 0.78094 - 0.00013061 * v.A * v.H
                                - 0.000063944 * v.W * v.W - 0.030355 * v.W); }},
    {kSexFemale, kEthnicAfrican, true,  // black women
     [](const V& v) { return 0.7523 * ln(v.A) + 0.0004886 * v.H * v.W - 1.427 - 0.0002389 * v.A * v.H
                             - 0.0005217 * v.W * v.W; },
     [](const V& v) { return 33.59 * ln(v.H) + 0.0004608 * v.H * v.W - 135.7 - 0.0001074 * v.A * v.H
                             - 0.0005005 * v.W * v.W - 0.2156 * v.H; },
     [](const V& v) { return 129 - 6.638 * ln(v.W) - 4.231 * ln(v.A); },
     [](const V& v) { return sq(22.981 * ln(v.H) + 0.00021306 * v.H * v.W - 91.767 - 0.000065359 * v.A * v.A
                                - 0.00024488 * v.W * v.W - 0.14811 * v.H); },
     [](const V& v) { return sq(0.0056319 * v.H + 1.4327 - 0.333 * ln(v.A)); },
     [](const V& v) { return sq(0.000097939 * v.H * v.W + 1.4588 - 0.000083121 * v.A * v.A
                                - 0.00011264 * v.W * v.W); },
     [](const V& v) { return sq(0.17967 * ln(v.A) + 0.00010795 * v.H * v.W + 1.218 - 0.0003506 * v.A * v.A
                                - 0.00010468 * v.W * v.W); }},
};
// clang-format on

double at_least_a_tenth(double x) {
    // Any value below 0.1, including 0 and negatives, becomes 0.1, so ln, pow and the cube-root
    // division stay finite; an age of 0 gives ln 0.1 ≈ −2.303 instead of −infinity.
    return x < 0.1 ? 0.1 : x;
}

// Reads height, weight and age from the block, floors each, then derives R and BSA from the
// floored values, so they are never computed from 0.
V quantities(const NormBlock& patient) {
    V v;
    v.H = at_least_a_tenth(patient.norm_height_cm);
    v.W = at_least_a_tenth(patient.norm_weight_kg);
    v.A = at_least_a_tenth(patient.norm_age_years);
    // Because W is at least 0.1, a weight of 0 gives R = H / 0.1^(1/3) ≈ 2.154 × H rather than a
    // division by zero.
    v.R = v.H / std::pow(v.W, 1.0 / 3.0);
    // The Du Bois body surface area formula in cm and kg; for 175 cm and 80 kg it gives about
    // 1.956 m².
    v.BSA = 0.007184 * std::pow(v.W, 0.425) * std::pow(v.H, 0.725);
    return v;
}

// Returns the first row matching the patient, or nullptr when none does, for example for the
// Mexican and Asian ethnic codes or a sex code other than male or female.
const Group* group_for(const NormBlock& patient, const V& v) {
    // Uses the floored age, and any sex code not equal to kSexFemale takes the boys' edge of 18.
    const bool adult = patient.norm_sex == kSexFemale ? v.A >= 15 : v.A >= 18;
    for (const Group& g : kGroups) {
        if (g.sex == patient.norm_sex && g.ethnic == patient.norm_ethnic && g.adult == adult) return &g;
    }
    return nullptr;
}

// Works on a copy taken by value and returns it, so the caller's block stays as the input for
// pred_schoenberg.
NormBlock expected_schoenberg(NormBlock p) {
    const V v = quantities(p);
    // Written before the group lookup, so a patient with no matching group still gets a BSA.
    p.norm_bsa = v.BSA;
    if (const Group* g = group_for(p, v)) {
        p.fvc_pred = g->fvc(v);
        p.fev1_pred = g->fev1(v);
        p.fev1pct_pred = g->fev1pct(v);
        p.pef_pred = g->pef(v);
        p.fef75_pred = g->fef75(v);
        p.fef50_pred = g->fef50(v);
        p.pif_pred = g->pif(v);
        const bool black_male = g->sex == kSexMale && g->ethnic == kEthnicAfrican;
        // Only in the black male groups: if FEV1 is at least 90 % of FVC, FVC is rebuilt from the
        // ratio, e.g. FEV1 3.6, FVC 3.8, FEV1% 85 gives 3.6 ≥ 3.42, so FVC = 360 / 85 ≈ 4.235 L.
        if (black_male && p.fev1_pred >= 0.9 * p.fvc_pred) p.fvc_pred = 100 * p.fev1_pred / p.fev1pct_pred;
    }
    // Outside the group test, so FEF25 and FIVC follow whatever PEF and FVC the block holds, and
    // FIVC takes the replaced FVC.
    p.fef25_pred = 0.875 * p.pef_pred;
    p.fivc_pred = p.fvc_pred;
    // Each ParameterFields entry holds member pointers to a parameter's pred, lln and uln; LLN is
    // 0.836 × pred and ULN is 1.164 × pred, e.g. FVC 4.763639 gives 3.982402 and 5.544876. FEF25,
    // FEF75 and PIF are not in the list and get no limits.
    for (const ParameterFields& f : {kFvc, kFivc, kFev1, kPef, kFef50}) {
        p.*f.lln = p.*f.pred - 0.164 * p.*f.pred;
        p.*f.uln = p.*f.pred + (p.*f.pred - p.*f.lln);
    }
    // Fixed 13 points either side and written even without a group, so an unmatched patient with a
    // zero ratio gets −13 and 13.
    p.fev1pct_lln = p.fev1pct_pred - 13;
    p.fev1pct_uln = p.fev1pct_pred + 13;
    return p;
}

// Each group on both sides of the child/adult edge (boys 17/18, girls 14/15) and at the ends of the range.
TEST(Schoenberg, EveryGroupFollowsItsEquations) {
    const struct {
        int height, age, weight;
    } boys_and_men[] = {{104, 4, 17},  {140, 10, 33}, {176, 17, 64},
                        {177, 18, 70}, {180, 45, 85}, {168, 85, 70}},
      girls_and_women[] = {{102, 4, 16},  {138, 9, 31},  {160, 14, 50},
                           {161, 15, 54}, {165, 45, 68}, {157, 85, 60}};
    // Counts patients with a positive FVC: 2 ethnic codes × (6 + 6) patients = 24, so any patient
    // left without values also breaks this total.
    int computed = 0;
    for (std::uint8_t ethnic : {kEthnicCaucasian, kEthnicAfrican}) {
        for (const auto& p : boys_and_men) {
            // Arguments are height, age, sex, ethnic code and weight; the whole result block must
            // equal the test's own computation.
            NormBlock norm = patient_block(p.height, p.age, kSexMale, ethnic, p.weight);
            const NormBlock expected = expected_schoenberg(norm);
            pred_schoenberg(norm);
            expect_results(norm, expected, describe(norm));
            EXPECT_GT(norm.fvc_pred, 0.0) << describe(norm);
            computed += norm.fvc_pred > 0;
        }
        for (const auto& p : girls_and_women) {
            NormBlock norm = patient_block(p.height, p.age, kSexFemale, ethnic, p.weight);
            const NormBlock expected = expected_schoenberg(norm);
            pred_schoenberg(norm);
            expect_results(norm, expected, describe(norm));
            EXPECT_GT(norm.fvc_pred, 0.0) << describe(norm);
            computed += norm.fvc_pred > 0;
        }
    }
    // Fails if a patient lost its FVC even when the block comparison matched, for example if both
    // sides wrote nothing.
    EXPECT_EQ(computed, 24);
}

// The child and adult groups of one sex really are different equations, taken at the edge ages.
TEST(Schoenberg, ChildAndAdultGroupsSwitchAtEighteenForBoysAndFifteenForGirls) {
    // FEV1/FVC is compared because each group defines it and the child and adult forms differ
    // clearly at 165 cm and 58 kg.
    const struct {
        std::uint8_t sex;
        int age;
        bool adult;
    } cases[] = {
        {kSexMale, 17, false}, {kSexMale, 18, true}, {kSexFemale, 14, false}, {kSexFemale, 15, true}};
    for (const auto& c : cases) {
        NormBlock norm = patient_block(165, c.age, c.sex, kEthnicCaucasian, 58);
        pred_schoenberg(norm);
        // Recomputed from the block after the routine ran, with the same 0.1 floors the routine's
        // expectations use.
        const V v = quantities(norm);
        for (const Group& g : kGroups) {
            if (g.sex != c.sex || g.ethnic != kEthnicCaucasian) continue;
            if (g.adult == c.adult) {
                // The group whose flag matches the case must give the routine's value to 1e-9; the
                // other group of the same sex must miss by more than 0.1 points.
                EXPECT_NEAR(norm.fev1pct_pred, g.fev1pct(v), 1e-9) << describe(norm);
            } else {
                EXPECT_GT(std::fabs(norm.fev1pct_pred - g.fev1pct(v)), 0.1) << describe(norm);
            }
        }
    }
}

// The numbers are worked by hand, not by expected_schoenberg, so they also check the shared
// helpers.
TEST(Schoenberg, WorkedExamples) {
    // A white man of 40, 175 cm, 80 kg: FVC = 1.946 ln 40 + 0.0005674 × 175 × 80 − 4.907 − 0.0009916 × 40 ×
    // 80 − 0.000356 × 80² = 7.178559 + 7.9436 − 4.907 − 3.17312 − 2.2784 = 4.763639 L; its limits are 16.4 %
    // either side: 3.982402 and 5.544876 L. FIVC is the same.
    NormBlock man = patient_block(175, 40, kSexMale, kEthnicCaucasian, 80);
    pred_schoenberg(man);
    EXPECT_NEAR(man.fvc_pred, 4.763639, 1e-6);
    EXPECT_NEAR(man.fvc_lln, 3.982402, 1e-6);
    EXPECT_NEAR(man.fvc_uln, 5.544876, 1e-6);
    // ULN is pred + (pred − 0.836 × pred), which is exactly 1.164 × pred.
    EXPECT_DOUBLE_EQ(man.fvc_uln, 1.164 * man.fvc_pred);
    EXPECT_EQ(man.fivc_pred, man.fvc_pred);
    EXPECT_EQ(man.fivc_uln, man.fvc_uln);
    // BSA = 0.007184 × 80^0.425 × 175^0.725 = 0.007184 × 6.438923 × 42.286582 = 1.956060 m².
    EXPECT_NEAR(man.norm_bsa, 1.956060, 1e-6);
    // FEF25 is 0.875 × PEF and has no limits.
    EXPECT_DOUBLE_EQ(man.fef25_pred, 0.875 * man.pef_pred);
    // Zero because the limit loop does not cover FEF25.
    EXPECT_EQ(man.fef25_lln, 0.0);
    // FEV1/FVC limits are 13 points either side.
    EXPECT_NEAR(man.fev1pct_lln, man.fev1pct_pred - 13, 1e-12);
    EXPECT_NEAR(man.fev1pct_uln, man.fev1pct_pred + 13, 1e-12);

    // A black woman of 50, 160 cm, 60 kg: FEV1/FVC = 129 − 6.638 ln 60 − 4.231 ln 50 = 129 − 27.178259
    // − 16.551769 = 85.269972 %.
    NormBlock woman = patient_block(160, 50, kSexFemale, kEthnicAfrican, 60);
    pred_schoenberg(woman);
    EXPECT_NEAR(woman.fev1pct_pred, 85.269972, 1e-6);
}

// In the black male groups an FEV1 of 90 % of FVC or more replaces FVC by 100 × FEV1 / FEV1%; the same
// patient in the white group keeps his FVC.
TEST(Schoenberg, BlackMaleFvcComesFromTheRatioWhenFev1IsNinetyPercentOfIt) {
    // Both patients are chosen so that the equations give FEV1 ≥ 0.9 × FVC; the ASSERT below stops
    // the test if that premise stops holding, instead of letting it pass without exercising the
    // replacement.
    const struct { int height, age, weight; } patients[] = {{140, 10, 35}, {165, 30, 55}};  // a boy and a man
    for (const auto& p : patients) {
        NormBlock norm = patient_block(p.height, p.age, kSexMale, kEthnicAfrican, p.weight);
        const V v = quantities(norm);
        const Group* g = group_for(norm, v);
        ASSERT_NE(g, nullptr);
        const double equation_fvc = g->fvc(v), fev1 = g->fev1(v), ratio = g->fev1pct(v);
        ASSERT_GE(fev1 / equation_fvc, 0.9) << describe(norm) << ": the case needs FEV1 ≥ 0.9 FVC";

        pred_schoenberg(norm);
        EXPECT_NEAR(norm.fvc_pred, 100 * fev1 / ratio, 1e-12) << describe(norm);
        // Shows the replacement actually changed FVC rather than coinciding with the equation.
        EXPECT_NE(norm.fvc_pred, equation_fvc);
        // FIVC follows the replaced FVC because it is copied after the replacement.
        EXPECT_NEAR(norm.fivc_pred, norm.fvc_pred, 1e-15);
        // The limits use the replaced FVC, since the limit loop runs after the replacement.
        EXPECT_NEAR(norm.fvc_lln, 0.836 * norm.fvc_pred, 1e-12);
    }
    // Below 90 % the equation stands.
    NormBlock usual = patient_block(180, 40, kSexMale, kEthnicAfrican, 80);
    const V v = quantities(usual);
    const Group* g = group_for(usual, v);
    ASSERT_LT(g->fev1(v) / g->fvc(v), 0.9);
    pred_schoenberg(usual);
    EXPECT_NEAR(usual.fvc_pred, g->fvc(v), 1e-12);
}

// An age of 0 is computed as 0.1, so no logarithm of 0 is taken; the working copy holds the raised value.
TEST(Schoenberg, AnAgeOfZeroIsTakenAsATenth) {
    // A black boy of 60 cm, 6 kg and age 0 exercises the ln(A) terms of the child equations.
    NormBlock norm = patient_block(60, 0, kSexMale, kEthnicAfrican, 6);
    const NormBlock expected = expected_schoenberg(norm);
    pred_schoenberg(norm);
    expect_results(norm, expected, describe(norm));
    // An exact comparison works because the routine stores the same floored double 0.1.
    EXPECT_EQ(norm.norm_age, 0.1);
    // visit_norm_results calls the lambda with each result field's name and value, so a NaN or
    // infinity anywhere is reported by name.
    visit_norm_results(norm, [&](const char* name, double value) {
        EXPECT_TRUE(std::isfinite(value)) << describe(norm) << ": " << name;
    });
}

// Without a height or a weight above 0 the set gives nothing: taken as 0.1 they would give limits near 0 L
// (an FVC limit of about 5e-17 L for a weight of 0), and every trial would be called normal.
TEST(Schoenberg, NoHeightOrNoWeightGivesNoValues) {
    // Height 0, weight 0, weight −5, and both 0: each has a height or weight not above 0.
    const NormBlock patients[] = {patient_block(0, 10, kSexMale, kEthnicCaucasian, 30),
                                  patient_block(140, 10, kSexFemale, kEthnicAfrican, 0),
                                  patient_block(175, 40, kSexMale, kEthnicCaucasian, -5),
                                  patient_block(0, 0, kSexFemale, kEthnicCaucasian, 0)};
    // The loop copies each const entry so pred_schoenberg can write into it.
    for (NormBlock norm : patients) {
        pred_schoenberg(norm);
        visit_norm_results(norm, [&](const char* name, double value) {
            EXPECT_EQ(value, 0) << describe(norm) << ": " << name;
        });
    }
}

// Mexican/Hispanic and Asian patients, and a sex code that is neither male nor female, match no group: only
// the body surface area and the FEV1/FVC limits of -13 and 13 are written.
TEST(Schoenberg, NoGroupLeavesTheValuesClearedButStillWritesBsaAndRatioLimits) {
    // Two ethnic codes with no row in kGroups, and sex code 1, which is neither male nor female.
    const NormBlock patients[] = {patient_block(170, 40, kSexMale, kEthnicMexican, 75),
                                  patient_block(160, 12, kSexFemale, kEthnicAsian, 45),
                                  patient_block(175, 30, 1, kEthnicCaucasian, 75)};
    for (NormBlock norm : patients) {
        // The expectation is the untouched input plus only BSA and the fixed ratio limits, stating
        // directly which fields the routine may write.
        NormBlock expected = norm;
        // BSA comes from the same floored Du Bois formula even though no equations run.
        expected.norm_bsa = quantities(norm).BSA;
        expected.fev1pct_lln = -13;
        expected.fev1pct_uln = 13;
        pred_schoenberg(norm);
        expect_results(norm, expected, describe(norm));
        // The set's age range, graph flag and centimetre working height are written whether or not
        // a group matched.
        EXPECT_EQ(norm.norm_age_min, 4);
        EXPECT_EQ(norm.norm_age_max, 120);
        EXPECT_EQ(norm.norm_has_graph, 1);
        EXPECT_EQ(norm.norm_work_height, norm.norm_height_cm);
    }
}

}  // namespace
}  // namespace spiro::predicted::schoenberg_test
