/*
 * Checks the "Polgar71" and "Polgar79" routines against expectations written out in closed form,
 * using only sex and height in centimetres. Each expectation writes predicted values and lower
 * limits, with each limit the predicted value times the square of a fixed factor. expect_results
 * compares every result field, so anything a set does not cover must stay 0. Examples are the
 * "Polgar79" FEV1 and the "Polgar71" MVV band. The tests run both sets over a spread of heights,
 * ages and ethnic codes, then worked numbers, then an unknown sex code.
 */
#include "predicted/polgar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "norm_expect.h"

namespace spiro::predicted::polgar_test {
namespace {

using test::describe;
using test::expect_results;
using test::patient_block;

NormBlock expected_polgar71(NormBlock p) {
    const double H = p.norm_height_cm;
    // Only FVC depends on sex here. FEV1 uses one power law for both sexes.
    p.fvc_pred = p.norm_sex == kSexMale ? 0.0000044 * std::pow(H, 2.67) : 0.0000033 * std::pow(H, 2.72);
    p.fev1_pred = 0.0000021 * std::pow(H, 2.8);
    // FEF25–75 and PEF are linear forms divided by 60, whereas PIF and MVV are not.
    p.fef2575_pred = (2.621 * H - 207.7) / 60;
    p.pef_pred = (5.2428 * H - 425.5714) / 60;
    p.pif_pred = 0.06 * H - 5.26;
    p.mvv_pred = 1.276 * H - 99.507;
    // Lower limits multiply by the factor squared: 0.87² = 0.7569 for FVC and FEV1, 0.82² = 0.6724
    // for PEF and PIF, and 0.74² = 0.5476 for FEF25–75. MVV gets no band.
    p.fvc_lln = p.fvc_pred * 0.87 * 0.87;
    p.fev1_lln = p.fev1_pred * 0.87 * 0.87;
    p.pef_lln = p.pef_pred * 0.82 * 0.82;
    p.pif_lln = p.pif_pred * 0.82 * 0.82;
    p.fef2575_lln = p.fef2575_pred * 0.74 * 0.74;
    return p;
}

NormBlock expected_polgar79(NormBlock p) {
    const double H = p.norm_height_cm;
    const bool boy = p.norm_sex == kSexMale;
    // This set has FVC, FEF25–75 and PEF only. FEF25–75 is the same for both sexes.
    p.fvc_pred = boy ? 0.00000212 * std::pow(H, 2.81) : 0.00000234 * std::pow(H, 2.78);
    p.fef2575_pred = (2.72 * H - 219.66) / 60;
    p.pef_pred = boy ? (5.59 * H - 467.96) / 60 : (4.85 * H - 376.51) / 60;
    p.fvc_lln = p.fvc_pred * 0.87 * 0.87;
    p.pef_lln = p.pef_pred * 0.82 * 0.82;
    p.fef2575_lln = p.fef2575_pred * 0.74 * 0.74;
    return p;
}

// Pairs each routine with its expectation, so one loop checks both sets.
struct PolgarCase {
    const SetRoutine& routine;
    NormBlock (*expected)(NormBlock);
};

const PolgarCase kSets[] = {{pred_polgar71, &expected_polgar71}, {pred_polgar79, &expected_polgar79}};

// Boys and girls of several heights at any age (neither routine tests the age or the ethnic code).
TEST(Polgar, BothSetsForBoysAndGirlsAtAnyAgeAndEthnicCode) {
    // Heights from 100 to 180 cm with ages up to 45 and every ethnic code. Neither set should
    // react to age or ethnicity.
    const struct {
        int height, age;
        std::uint8_t ethnic;
    } children[] = {{100, 4, kEthnicCaucasian},
                    {130, 8, kEthnicAfrican},
                    {155, 13, kEthnicAsian},
                    {178, 17, kEthnicMexican},
                    {180, 45, kEthnicCaucasian}};
    for (const PolgarCase& set : kSets) {
        for (std::uint8_t sex : {kSexMale, kSexFemale}) {
            for (const auto& child : children) {
                NormBlock norm = patient_block(child.height, child.age, sex, child.ethnic);
                const NormBlock expected = set.expected(norm);
                set.routine(norm);
                expect_results(norm, expected, std::string(set.routine.name) + " " + describe(norm));
                // The age range and graph flag are the same for both sets.
                EXPECT_EQ(norm.norm_age_min, 4);
                EXPECT_EQ(norm.norm_age_max, 120);
                EXPECT_EQ(norm.norm_has_graph, 1);
                EXPECT_EQ(norm.norm_work_height, norm.norm_height_cm);
            }
        }
    }
}

TEST(Polgar, WorkedExamples) {
    // "Polgar71", 150 cm: PIF 0.06 × 150 − 5.26 = 3.74 L/s, lower limit 3.74 × 0.82² = 3.74 × 0.6724
    // = 2.514776 L/s; MVV 1.276 × 150 − 99.507 = 191.4 − 99.507 = 91.893 L/min, with no band.
    NormBlock child = patient_block(150, 12, kSexFemale);
    pred_polgar71(child);
    EXPECT_NEAR(child.pif_pred, 3.74, 1e-12);
    EXPECT_NEAR(child.pif_lln, 2.514776, 1e-12);
    EXPECT_NEAR(child.mvv_pred, 91.893, 1e-12);
    EXPECT_EQ(child.mvv_low, 0.0);
    EXPECT_EQ(child.mvv_high, 0.0);

    // "Polgar79" has no FEV1: a boy of 150 cm gets PEF (5.59 × 150 − 467.96) / 60 = 370.54 / 60
    // = 6.1756667 L/s and FEV1 stays 0.
    NormBlock boy = patient_block(150, 12, kSexMale);
    pred_polgar79(boy);
    EXPECT_NEAR(boy.pef_pred, 370.54 / 60, 1e-12);
    EXPECT_EQ(boy.fev1_pred, 0.0);
    EXPECT_EQ(boy.fev1_lln, 0.0);
}

TEST(Polgar, UnknownSexCodeGivesNoValues) {
    for (const PolgarCase& set : kSets) {
        // Code 2 is used as a sex code neither set recognises, so every result must stay as it
        // was.
        NormBlock norm = patient_block(140, 10, 2);
        const NormBlock untouched = norm;
        set.routine(norm);
        expect_results(norm, untouched, std::string(set.routine.name));
    }
}

}  // namespace
}  // namespace spiro::predicted::polgar_test
