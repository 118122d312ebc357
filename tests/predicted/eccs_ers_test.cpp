/*
 * Checks the ECCS and ERS prediction routines against equations written out again here. Each test
 * builds the expected NormBlock on its own, runs the routine on a copy of the patient, and
 * compares the two with expect_results. The adult routines share one table of linear equations in
 * height and age, with fixed-offset limits and a factor per routine. pred_eccs_child uses
 * exponential equations with log-normal limits; the other child routines use a power law in
 * height. The last test checks that ages out of range and unknown sex codes leave every result
 * unchanged.
 */
#include "predicted/eccs_ers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "norm_expect.h"
#include "predicted/norm_parameters.h"

namespace spiro::predicted {
namespace {

using test::describe;
using test::expect_results;
using test::patient_block;

using Equation = std::function<double(double H, double A)>;  // H in metres, A in years

// The adult equations as the reference table writes them; limits are predicted ∓ offset, and only FVC and
// FIVC get the upper limit.
const test::OffsetRow kAdultTable[] = {
    {kFvc, true, [](double H, double A) { return 5.76 * H - 0.026 * A - 4.34; }, 1.00,
     [](double H, double A) { return 4.43 * H - 0.026 * A - 2.89; }, 0.70},
    {kFivc, true, [](double H, double A) { return 6.10 * H - 0.028 * A - 4.65; }, 0.92,
     [](double H, double A) { return 4.66 * H - 0.026 * A - 3.28; }, 0.69},
    {kFev1, false, [](double H, double A) { return 4.30 * H - 0.029 * A - 2.49; }, 0.83,
     [](double H, double A) { return 3.95 * H - 0.025 * A - 2.60; }, 0.62},
    {kFev1Pct, false, [](double, double A) { return 87.21 - 0.18 * A; }, 11.7,
     [](double, double A) { return 89.10 - 0.19 * A; }, 10.7},
    {kPef, false, [](double H, double A) { return 6.14 * H - 0.043 * A + 0.15; }, 1.98,
     [](double H, double A) { return 5.50 * H - 0.030 * A - 1.11; }, 1.48},
    {kFef25, false, [](double H, double A) { return 5.46 * H - 0.029 * A - 0.47; }, 2.80,
     [](double H, double A) { return 3.22 * H - 0.025 * A + 1.60; }, 2.21},
    {kFef50, false, [](double H, double A) { return 3.79 * H - 0.031 * A - 0.35; }, 2.16,
     [](double H, double A) { return 2.45 * H - 0.025 * A + 1.16; }, 1.80},
    {kFef75, false, [](double H, double A) { return 2.61 * H - 0.026 * A - 1.34; }, 1.20,
     [](double H, double A) { return 1.05 * H - 0.025 * A + 1.11; }, 1.13},
    {kFef2575, false, [](double H, double A) { return 1.94 * H - 0.043 * A + 2.70; }, 1.70,
     [](double H, double A) { return 1.25 * H - 0.034 * A + 2.92; }, 1.39},
};

// Uses the shared helper from norm_expect.h on kAdultTable and multiplies each prediction by
// scale. The offsets are not scaled: in the worked example the limits are 4.38944 ∓ 1.00, not ∓
// 0.88.
NormBlock expected_adult(NormBlock patient, double scale) {
    return test::expected_offset_values(patient, kAdultTable, scale);
}

// Pairs a routine with the factor its predictions should carry; the routine is held by reference,
// not copied.
struct ScaledRoutine {
    const SetRoutine& routine;
    double scale;
};

// The five adult routines should differ only in this factor: two use the table as it is, two
// multiply by 0.88 and one by 0.90.
const ScaledRoutine kAdultRoutines[] = {
    {pred_eccs_adult, 1.0},    {pred_ers93_adult, 1.0},     {pred_eccs12_adult, 0.88},
    {pred_eccs10_adult, 0.90}, {pred_ers92_12_adult, 0.88},
};

TEST(EccsErsAdults, EveryRoutineGivesTheTableScaledAndOnlyItsFields) {
    // Both sexes, from age 18 (the first age the adult routines accept, as the last test shows) up
    // to 120.
    const NormBlock patients[] = {
        patient_block(180, 40, kSexMale),   patient_block(175, 18, kSexMale),
        patient_block(168, 90, kSexMale),   patient_block(165, 18, kSexFemale),
        patient_block(158, 62, kSexFemale), patient_block(172, 120, kSexFemale),
    };
    for (const ScaledRoutine& r : kAdultRoutines) {
        // norm is taken by value, so every routine starts from the untouched patient block.
        for (NormBlock norm : patients) {
            // The expected block is built before the call because the routine changes norm in
            // place.
            const NormBlock expected = expected_adult(norm, r.scale);
            r.routine(norm);
            expect_results(norm, expected, std::string(r.routine.name) + " " + describe(norm));
            // Each routine also leaves the height in metres as a working copy, e.g. 180 cm gives
            // 1.80.
            EXPECT_EQ(norm.norm_work_height, norm.norm_height_cm / 100.0);
        }
    }
}

TEST(EccsErsAdults, WorkedExamples) {
    // "ECCS-12", a man of 1.80 m and 40 years: 0.88 × (5.76 × 1.80 − 0.026 × 40 − 4.34) = 0.88 × 4.988
    // = 4.38944 L; limits 4.38944 ∓ 1.00.
    NormBlock man = patient_block(180, 40, kSexMale);
    pred_eccs12_adult(man);
    EXPECT_NEAR(man.fvc_pred, 4.38944, 1e-9);
    EXPECT_NEAR(man.fvc_lln, 3.38944, 1e-9);
    EXPECT_NEAR(man.fvc_uln, 5.38944, 1e-9);
    // FEV1/FVC is scaled too: 0.88 × (87.21 − 0.18 × 40) = 0.88 × 80.01 = 70.4088; lower limit − 11.7.
    EXPECT_NEAR(man.fev1pct_pred, 70.4088, 1e-9);
    // The 11.7 offset is taken from the already scaled prediction: 70.4088 − 11.7 = 58.7088.
    EXPECT_NEAR(man.fev1pct_lln, 58.7088, 1e-9);

    // A woman of 1.65 m and 50 years, unscaled: FEV1 3.95 × 1.65 − 0.025 × 50 − 2.60 = 6.5175 − 1.25 − 2.60
    // = 2.6675 L, lower limit 2.6675 − 0.62 = 2.0475 L, no upper limit.
    NormBlock woman = patient_block(165, 50, kSexFemale);
    pred_ers93_adult(woman);
    EXPECT_NEAR(woman.fev1_pred, 2.6675, 1e-9);
    EXPECT_NEAR(woman.fev1_lln, 2.0475, 1e-9);
    // The FEV1 row's upper-limit flag is false, so fev1_uln is expected to be 0.0.
    EXPECT_EQ(woman.fev1_uln, 0.0);
}

// ---- Children ----

struct EccsChildSex {
    Equation fvc, fev1;  // exponents of e
    // fvc_k and fev1_k are taken off on the log scale, so a lower limit is the prediction times
    // e^−k. ratio_pred is a fixed FEV1/FVC prediction. ratio_offset is taken off the ratio of the
    // two predictions.
    double fvc_k, fev1_k, ratio_pred, ratio_offset;
};

// The age term multiplies height, so each exponent is (a × A + b) × H − c.
const EccsChildSex kEccsBoys{[](double H, double A) { return (0.0164 * A + 1.3731) * H - 1.2782; },
                             [](double H, double A) { return (0.0174 * A + 1.2669) * H - 1.2933; },
                             0.1699285,
                             0.1804565,
                             86.21,
                             9.1791};
// Girls use the same log-scale k for FVC and FEV1.
const EccsChildSex kEccsGirls{[](double H, double A) { return (0.0127 * A + 1.4800) * H - 1.4507; },
                              [](double H, double A) { return (0.0119 * A + 1.5016) * H - 1.5974; },
                              0.1748635,
                              0.1748635,
                              88.88,
                              7.9947};

TEST(EccsChildren, ExponentialEquationsWithLogNormalLimits) {
    const NormBlock patients[] = {patient_block(110, 4, kSexMale),    patient_block(140, 10, kSexMale),
                                  patient_block(176, 17, kSexMale),   patient_block(105, 4, kSexFemale),
                                  patient_block(150, 12, kSexFemale), patient_block(165, 17, kSexFemale)};
    for (NormBlock norm : patients) {
        // Only codes kSexMale and kSexFemale are used here, so any sex that is not male picks the
        // girls' set.
        const EccsChildSex& eq = norm.norm_sex == kSexMale ? kEccsBoys : kEccsGirls;
        const double H = norm.norm_height_cm / 100.0, A = norm.norm_age_years;
        NormBlock expected = norm;
        expected.fvc_pred = std::exp(eq.fvc(H, A));
        // Log, subtract, exp: for the worked-example boy, 2.3959 × e^−0.1699285 ≈ 2.0215 L.
        expected.fvc_lln = std::exp(std::log(expected.fvc_pred) - eq.fvc_k);
        expected.fev1_pred = std::exp(eq.fev1(H, A));
        expected.fev1_lln = std::exp(std::log(expected.fev1_pred) - eq.fev1_k);
        expected.fev1pct_pred = eq.ratio_pred;
        // The lower limit comes from the ratio of the two predictions in percent, not from
        // ratio_pred.
        expected.fev1pct_lln = 100 * expected.fev1_pred / expected.fvc_pred - eq.ratio_offset;

        pred_eccs_child(norm);
        expect_results(norm, expected, describe(norm));
    }
}

TEST(EccsChildren, WorkedExample) {
    // A 1.40 m, 10-year-old boy: FVC e^((0.0164 × 10 + 1.3731) × 1.40 − 1.2782) = e^(2.15194 − 1.2782)
    // = e^0.87374 ≈ 2.3959 L; FEV1 e^((0.174 + 1.2669) × 1.40 − 1.2933) = e^0.72396 ≈ 2.0626 L;
    // FEV1/FVC lower limit 100 × 2.0626 / 2.3959 − 9.1791 ≈ 76.91 %.
    NormBlock boy = patient_block(140, 10, kSexMale);
    pred_eccs_child(boy);
    EXPECT_NEAR(boy.fvc_pred, 2.3959, 5e-5);
    EXPECT_NEAR(boy.fev1_pred, 2.0626, 5e-5);
    // For children this equation set gives the FEV1/FVC prediction as a constant, whatever the
    // height and age.
    EXPECT_NEAR(boy.fev1pct_pred, 86.21, 1e-12);
    EXPECT_NEAR(boy.fev1pct_lln, 76.91, 5e-3);
}

struct PowerLawChildSex {
    double fvc, fivc, fev1;  // × H^2.7
    // PEF and FEF50 are linear in height, and age is ignored.
    Equation pef, fef50;
};

const PowerLawChildSex kPowerLawBoys{1.00, 1.00, 0.84, [](double H, double) { return 8.2 * H - 6.8; },
                                     [](double H, double) { return 5.6 * H - 4.4; }};
const PowerLawChildSex kPowerLawGirls{0.95, 0.95, 0.81, [](double H, double) { return 6.7 * H - 5.3; },
                                      [](double H, double) { return 4.6 * H - 3.3; }};

// Every power-law parameter gets the same relative limit, lower limit = 0.836 × prediction.
// FEV1/FVC is 84 % times scale, with its lower limit 13 points below that.
NormBlock expected_power_law_child(NormBlock patient, double scale) {
    const PowerLawChildSex& eq = patient.norm_sex == kSexMale ? kPowerLawBoys : kPowerLawGirls;
    const double H = patient.norm_height_cm / 100.0, A = patient.norm_age_years;
    // One power of height serves FVC, FIVC and FEV1; 1.40 m gives 1.4^2.7 ≈ 2.48.
    const double P = std::pow(H, 2.7);
    const struct {
        ParameterFields fields;
        double pred;
    } values[] = {{kFvc, scale * eq.fvc * P},
                  {kFivc, scale * eq.fivc * P},
                  {kFev1, scale * eq.fev1 * P},
                  {kPef, scale * eq.pef(H, A)},
                  {kFef50, scale * eq.fef50(H, A)}};
    for (const auto& v : values) {
        // fields holds pointers to members, so one loop writes both the prediction and the lower
        // limit of each parameter.
        patient.*v.fields.pred = v.pred;
        patient.*v.fields.lln = v.pred - 0.164 * v.pred;
    }
    patient.fev1pct_pred = scale * 84;
    // The 13-point offset is taken after scaling, so it stays 13 whatever the factor.
    patient.fev1pct_lln = scale * 84 - 13;
    return patient;
}

TEST(PowerLawChildren, EveryRoutineGivesTheTableScaled) {
    // The same factors as the adult routines. pred_eccs_child is left out because it uses the
    // exponential equations above.
    const ScaledRoutine routines[] = {{pred_ers93_child, 1.0},
                                      {pred_eccs12_child, 0.88},
                                      {pred_eccs10_child, 0.90},
                                      {pred_ers92_12_child, 0.88}};
    const NormBlock patients[] = {patient_block(105, 4, kSexMale),    patient_block(140, 10, kSexMale),
                                  patient_block(178, 17, kSexMale),   patient_block(100, 4, kSexFemale),
                                  patient_block(152, 13, kSexFemale), patient_block(166, 17, kSexFemale)};
    for (const ScaledRoutine& r : routines) {
        for (NormBlock norm : patients) {
            const NormBlock expected = expected_power_law_child(norm, r.scale);
            r.routine(norm);
            expect_results(norm, expected, std::string(r.routine.name) + " " + describe(norm));
        }
    }
}

TEST(PowerLawChildren, WorkedExamples) {
    // "ERS93-12", a boy: FEV1/FVC 0.88 × 84 = 73.92 %, lower limit 73.92 − 13 = 60.92 %.
    NormBlock boy = patient_block(140, 10, kSexMale);
    pred_ers92_12_child(boy);
    EXPECT_NEAR(boy.fev1pct_pred, 73.92, 1e-12);
    EXPECT_NEAR(boy.fev1pct_lln, 60.92, 1e-12);

    // "ERS93", a girl of 1.50 m: PEF 6.7 × 1.50 − 5.3 = 4.75 L/s, lower limit 4.75 − 0.164 × 4.75 = 3.971.
    NormBlock girl = patient_block(150, 12, kSexFemale);
    pred_ers93_child(girl);
    EXPECT_NEAR(girl.pef_pred, 4.75, 1e-12);
    EXPECT_NEAR(girl.pef_lln, 3.971, 1e-12);
    // FVC 0.95 × 1.5^2.7 = 0.95 × e^(2.7 × ln 1.5) = 0.95 × e^(2.7 × 0.405465) = 0.95 × e^1.094756
    // = 0.95 × 2.98845 ≈ 2.83903 L.
    EXPECT_NEAR(girl.fvc_pred, 2.83903, 5e-5);
}

// Each routine's own age test and sex branches: outside them only the description and working copies change.
TEST(EccsErsAgeAndSexTests, RoutinesOutsideTheirAgeOrWithAnUnknownSexCodeWriteNoResult) {
    struct Case {
        // Held by reference, so each case names one of the routine objects directly.
        const SetRoutine& routine;
        NormBlock patient;
    } cases[] = {
        {pred_eccs_adult, patient_block(170, 17, kSexMale)},  // adult equations below 18
        {pred_eccs12_adult, patient_block(170, 17, kSexFemale)},
        {pred_ers92_12_adult, patient_block(170, 10, kSexMale)},
        {pred_eccs_child, patient_block(170, 18, kSexMale)},  // child equations from 18 on
        {pred_ers93_child, patient_block(170, 18, kSexFemale)},
        {pred_eccs10_child, patient_block(170, 30, kSexMale)},
        {pred_eccs_adult, patient_block(170, 40, 1)},  // sex codes other than 0 and 128
        {pred_eccs_child, patient_block(140, 10, 1)},
        {pred_ers93_child, patient_block(140, 10, 255)},
    };
    // c is a reference, so the routine writes into the case's own patient block.
    for (Case& c : cases) {
        // The copy is taken before the call; any result the routine wrote would make
        // expect_results fail.
        const NormBlock untouched = c.patient;
        c.routine(c.patient);
        expect_results(c.patient, untouched, std::string(c.routine.name) + " " + describe(c.patient));
        // These fields come from the routine's own description and are set whatever the patient's
        // age or sex.
        EXPECT_EQ(c.patient.norm_age_min, c.routine.age_min);
        EXPECT_EQ(c.patient.norm_age_max, c.routine.age_max);
        EXPECT_EQ(c.patient.norm_has_graph, c.routine.has_graph);
        // The age in years is still copied into norm_age when the routine turns the patient away.
        EXPECT_EQ(c.patient.norm_age, c.patient.norm_age_years);
    }
}

}  // namespace
}  // namespace spiro::predicted
