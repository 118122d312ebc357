/*
 * Checks pred_nhanes3 against a separate evaluation of the same reference coefficients.
 * expected_nhanes3 picks the volume rows by sex, ethnic code and age band, and the ratio rows by
 * sex and ethnic code alone. It writes each predicted value and lower limit through the member
 * pointers in ParameterFields. expect_results then compares every result field, so any field the
 * tables do not name must come out of pred_nhanes3 unchanged. The tests cover every group and band
 * edge, worked numbers, and codes that have no rows, where only the description fields change.
 */
#include "predicted/nhanes3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "norm_expect.h"
#include "predicted/norm_parameters.h"

namespace spiro::predicted::nhanes3_test {
namespace {

using test::describe;
using test::expect_results;
using test::patient_block;

// The volume and flow coefficients, one row per line of the reference table:
// predicted = b0 + b1 A + b2 A² + b3(predicted) H², lower limit = b0 + b1 A + b2 A² + b3(lower limit) H².
struct VolumeRow {
    // A row applies only when both codes equal the block's norm_sex and norm_ethnic. Sex and
    // ethnic codes that appear in no row, such as the Asian code, match nothing.
    std::uint8_t sex, ethnic;
    // Compared with the `older` flag worked out in expected_nhanes3, so each sex and ethnic pair
    // has exactly one row per parameter in each band.
    bool older_band;  // men 20 and over, women 18 and over
    // Member pointers into NormBlock. Only `pred` and `lln` are written from these rows, never
    // `uln`.
    ParameterFields fields;
    // The intercept and age terms are shared, so the lower limit is the predicted value minus
    // (b3_pred − b3_lln) · H². For FEV1 in a Caucasian man of 175 cm that is 0.00002491 × 30625 =
    // 0.76286875 L. In this table a parameter's H² coefficients are the same in both age bands.
    double b0, b1, b2, b3_pred, b3_lln;
};

// clang-format off
const VolumeRow kVolumeTable[] = {
    {kSexMale, kEthnicCaucasian, false, kFev1, -0.7453, -0.04106, 0.004477, 0.00014098, 0.00011607},
    {kSexMale, kEthnicCaucasian, false, kFev6, -0.3119, -0.18612, 0.009717, 0.00018188, 0.00015323},
    {kSexMale, kEthnicCaucasian, false, kFvc, -0.2584, -0.20415, 0.010133, 0.00018642, 0.00015695},
    {kSexMale, kEthnicCaucasian, false, kPef, -0.5962, -0.12357, 0.013135, 0.00024962, 0.00017635},
    {kSexMale, kEthnicCaucasian, false, kFef2575, -1.0863, 0.13939, 0, 0.00010345, 0.00005294},
    {kSexMale, kEthnicCaucasian, true, kFev1, 0.5536, -0.01303, -0.000172, 0.00014098, 0.00011607},
    {kSexMale, kEthnicCaucasian, true, kFev6, 0.1102, -0.00842, -0.000223, 0.00018188, 0.00015323},
    {kSexMale, kEthnicCaucasian, true, kFvc, -0.1933, 0.00064, -0.000269, 0.00018642, 0.00015695},
    {kSexMale, kEthnicCaucasian, true, kPef, 1.0523, 0.08272, -0.001301, 0.00024962, 0.00017635},
    {kSexMale, kEthnicCaucasian, true, kFef2575, 2.7006, -0.04995, 0, 0.00010345, 0.00005294},
    {kSexMale, kEthnicAfrican, false, kFev1, -0.7048, -0.05711, 0.004316, 0.00013194, 0.00010561},
    {kSexMale, kEthnicAfrican, false, kFev6, -0.5525, -0.14107, 0.007241, 0.00016429, 0.00013499},
    {kSexMale, kEthnicAfrican, false, kFvc, -0.4971, -0.15497, 0.007701, 0.00016643, 0.0001367},
    {kSexMale, kEthnicAfrican, false, kPef, -0.2684, -0.28016, 0.018202, 0.00027333, 0.00018938},
    {kSexMale, kEthnicAfrican, false, kFef2575, -1.1627, 0.12314, 0, 0.00010461, 0.00004819},
    {kSexMale, kEthnicAfrican, true, kFev1, 0.3411, -0.02309, 0, 0.00013194, 0.00010561},
    {kSexMale, kEthnicAfrican, true, kFev6, -0.0547, -0.02114, 0, 0.00016429, 0.00013499},
    {kSexMale, kEthnicAfrican, true, kFvc, -0.1517, -0.01821, 0, 0.00016643, 0.0001367},
    {kSexMale, kEthnicAfrican, true, kPef, 2.2257, -0.04082, 0, 0.00027333, 0.00018938},
    {kSexMale, kEthnicAfrican, true, kFef2575, 2.1477, -0.04238, 0, 0.00010461, 0.00004819},
    {kSexMale, kEthnicMexican, false, kFev1, -0.8218, -0.04248, 0.004291, 0.00015104, 0.0001267},
    {kSexMale, kEthnicMexican, false, kFev6, -0.6646, -0.1127, 0.007306, 0.0001784, 0.00015029},
    {kSexMale, kEthnicMexican, false, kFvc, -0.7571, -0.0952, 0.006619, 0.00017823, 0.00014947},
    {kSexMale, kEthnicMexican, false, kPef, -0.9537, -0.19602, 0.014497, 0.00030243, 0.00021833},
    {kSexMale, kEthnicMexican, false, kFef2575, -1.3592, 0.10529, 0, 0.00014473, 0.0000902},
    {kSexMale, kEthnicMexican, true, kFev1, 0.6306, -0.02928, 0, 0.00015104, 0.0001267},
    {kSexMale, kEthnicMexican, true, kFev6, 0.5757, -0.0286, 0, 0.0001784, 0.00015029},
    {kSexMale, kEthnicMexican, true, kFvc, 0.2376, -0.00891, -0.000182, 0.00017823, 0.00014947},
    {kSexMale, kEthnicMexican, true, kPef, 0.087, 0.0658, -0.001195, 0.00030243, 0.00021833},
    {kSexMale, kEthnicMexican, true, kFef2575, 1.7503, -0.05018, 0, 0.00014473, 0.0000902},
    {kSexFemale, kEthnicCaucasian, false, kFev1, -0.871, 0.06537, 0, 0.00011496, 0.00009283},
    {kSexFemale, kEthnicCaucasian, false, kFev6, -1.1925, 0.06544, 0, 0.00014395, 0.00011827},
    {kSexFemale, kEthnicCaucasian, false, kFvc, -1.2082, 0.05916, 0, 0.00014815, 0.00012198},
    {kSexFemale, kEthnicCaucasian, false, kPef, -3.6181, 0.60644, -0.016846, 0.00018623, 0.00012148},
    {kSexFemale, kEthnicCaucasian, false, kFef2575, -2.5284, 0.5249, -0.015309, 0.00006982, 0.00002302},
    {kSexFemale, kEthnicCaucasian, true, kFev1, 0.4333, -0.00361, -0.000194, 0.00011496, 0.00009283},
    {kSexFemale, kEthnicCaucasian, true, kFev6, -0.1373, 0.01317, -0.000352, 0.00014395, 0.00011827},
    {kSexFemale, kEthnicCaucasian, true, kFvc, -0.356, 0.0187, -0.000382, 0.00014815, 0.00012198},
    {kSexFemale, kEthnicCaucasian, true, kPef, 0.9267, 0.06929, -0.001031, 0.00018623, 0.00012148},
    {kSexFemale, kEthnicCaucasian, true, kFef2575, 2.367, -0.01904, -0.0002, 0.00006982, 0.00002302},
    {kSexFemale, kEthnicAfrican, false, kFev1, -0.963, 0.05799, 0, 0.00010846, 0.00008546},
    {kSexFemale, kEthnicAfrican, false, kFev6, -0.637, -0.04243, 0.003508, 0.00013497, 0.00010848},
    {kSexFemale, kEthnicAfrican, false, kFvc, -0.6166, -0.04687, 0.003602, 0.00013606, 0.00010916},
    {kSexFemale, kEthnicAfrican, false, kPef, -1.2398, 0.16375, 0, 0.00019746, 0.0001216},
    {kSexFemale, kEthnicAfrican, false, kFef2575, -2.5379, 0.43755, -0.012154, 0.00008572, 0.0000338},
    {kSexFemale, kEthnicAfrican, true, kFev1, 0.3433, -0.01283, -0.000097, 0.00010846, 0.00008546},
    {kSexFemale, kEthnicAfrican, true, kFev6, -0.1981, 0.00047, -0.00023, 0.00013497, 0.00010848},
    {kSexFemale, kEthnicAfrican, true, kFvc, -0.3039, 0.00536, -0.000265, 0.00013606, 0.00010916},
    {kSexFemale, kEthnicAfrican, true, kPef, 1.3597, 0.03458, -0.000847, 0.00019746, 0.0001216},
    {kSexFemale, kEthnicAfrican, true, kFef2575, 2.0828, -0.03793, 0, 0.00008572, 0.0000338},
    {kSexFemale, kEthnicMexican, false, kFev1, -0.9641, 0.0649, 0, 0.00012154, 0.0000989},
    {kSexFemale, kEthnicMexican, false, kFev6, -1.241, 0.07625, 0, 0.00014106, 0.0001148},
    {kSexFemale, kEthnicMexican, false, kFvc, -1.2507, 0.07501, 0, 0.00014246, 0.0001157},
    {kSexFemale, kEthnicMexican, false, kPef, -3.2549, 0.47495, -0.013193, 0.00022203, 0.00014611},
    {kSexFemale, kEthnicMexican, false, kFef2575, -2.1825, 0.42451, -0.012415, 0.0000961, 0.00004594},
    {kSexFemale, kEthnicMexican, true, kFev1, 0.4529, -0.01178, -0.000113, 0.00012154, 0.0000989},
    {kSexFemale, kEthnicMexican, true, kFev6, 0.2033, 0.0002, -0.000232, 0.00014106, 0.0001148},
    {kSexFemale, kEthnicMexican, true, kFvc, 0.121, 0.00307, -0.000237, 0.00014246, 0.0001157},
    {kSexFemale, kEthnicMexican, true, kPef, 0.2401, 0.06174, -0.001023, 0.00022203, 0.00014611},
    {kSexFemale, kEthnicMexican, true, kFef2575, 1.7456, -0.01195, -0.000291, 0.0000961, 0.00004594},
};
// clang-format on

// The ratio coefficients, one row per line of the reference table: constant + age coefficient × A.
struct RatioRow {
    // Each ratio parameter has two rows per sex and ethnic pair, one for the predicted value and
    // one for the lower limit. Both rows have the same age slope, so the limit sits a fixed number
    // of points lower at every age: 88.066 − 78.388 = 9.678 for FEV1/FVC in Caucasian men.
    std::uint8_t sex, ethnic;
    ParameterFields fields;
    // Chooses which of the two member pointers in `fields` the row writes.
    bool predicted;  // false: the lower limit
    double constant, age;
};

// clang-format off
const RatioRow kRatioTable[] = {
    {kSexMale, kEthnicCaucasian, kFev1Fev6, true, 87.34, -0.1382},
    {kSexMale, kEthnicCaucasian, kFev1Fev6, false, 78.372, -0.1382},
    {kSexMale, kEthnicCaucasian, kFev1Pct, true, 88.066, -0.2066},
    {kSexMale, kEthnicCaucasian, kFev1Pct, false, 78.388, -0.2066},
    {kSexMale, kEthnicAfrican, kFev1Fev6, true, 88.841, -0.1305},
    {kSexMale, kEthnicAfrican, kFev1Fev6, false, 78.979, -0.1305},
    {kSexMale, kEthnicAfrican, kFev1Pct, true, 89.239, -0.1828},
    {kSexMale, kEthnicAfrican, kFev1Pct, false, 78.822, -0.1828},
    {kSexMale, kEthnicMexican, kFev1Fev6, true, 89.388, -0.1534},
    {kSexMale, kEthnicMexican, kFev1Fev6, false, 80.81, -0.1534},
    {kSexMale, kEthnicMexican, kFev1Pct, true, 90.024, -0.2186},
    {kSexMale, kEthnicMexican, kFev1Pct, false, 80.925, -0.2186},
    {kSexFemale, kEthnicCaucasian, kFev1Fev6, true, 90.107, -0.1563},
    {kSexFemale, kEthnicCaucasian, kFev1Fev6, false, 81.307, -0.1563},
    {kSexFemale, kEthnicCaucasian, kFev1Pct, true, 90.809, -0.2125},
    {kSexFemale, kEthnicCaucasian, kFev1Pct, false, 81.015, -0.2125},
    {kSexFemale, kEthnicAfrican, kFev1Fev6, true, 91.229, -0.1558},
    {kSexFemale, kEthnicAfrican, kFev1Fev6, false, 81.396, -0.1558},
    {kSexFemale, kEthnicAfrican, kFev1Pct, true, 91.655, -0.2039},
    {kSexFemale, kEthnicAfrican, kFev1Pct, false, 80.978, -0.2039},
    {kSexFemale, kEthnicMexican, kFev1Fev6, true, 91.664, -0.167},
    {kSexFemale, kEthnicMexican, kFev1Fev6, false, 83.034, -0.167},
    {kSexFemale, kEthnicMexican, kFev1Pct, true, 92.36, -0.2248},
    {kSexFemale, kEthnicMexican, kFev1Pct, false, 83.044, -0.2248},
};
// clang-format on

NormBlock expected_nhanes3(NormBlock patient) {
    // Height stays in centimetres and age in years, with no conversion. So H² for 175 cm is 30625.
    const double H = patient.norm_height_cm, A = patient.norm_age_years;
    // A man moves to the older band at 20 and a woman at 18, because the test is ≥. Any non-male
    // code uses 18, but no row matches an unknown code anyway.
    const bool older = A >= (patient.norm_sex == kSexMale ? 20 : 18);
    // Each matching sex, ethnic and band combination has five rows, FEV1, FEV6, FVC, PEF and
    // FEF25–75, and each row fills both the predicted value and the lower limit.
    for (const VolumeRow& r : kVolumeTable) {
        if (r.sex != patient.norm_sex || r.ethnic != patient.norm_ethnic || r.older_band != older) continue;
        patient.*r.fields.pred = r.b0 + r.b1 * A + r.b2 * A * A + r.b3_pred * H * H;
        patient.*r.fields.lln = r.b0 + r.b1 * A + r.b2 * A * A + r.b3_lln * H * H;
    }
    // Ratio rows carry no age band, so FEV1/FEV6 and FEV1/FVC are filled at every age, children
    // included.
    for (const RatioRow& r : kRatioTable) {
        if (r.sex != patient.norm_sex || r.ethnic != patient.norm_ethnic) continue;
        patient.*(r.predicted ? r.fields.pred : r.fields.lln) = r.constant + r.age * A;
    }
    return patient;
}

// Every sex, ethnic group and age band, with the band edges: men change bands at 20, women at 18. The
// ratios are written for children too.
TEST(Nhanes3, EveryGroupAndAgeBandFollowsTheReferenceTable) {
    // Each list straddles its band edge: 19 and 20 for men, 17 and 18 for women. The lists also
    // include an early-childhood age and an old age.
    const struct {
        std::uint8_t sex;
        int ages[6];
    } people[] = {
        {kSexMale, {4, 12, 19, 20, 45, 85}},
        {kSexFemale, {6, 14, 17, 18, 19, 70}},
    };
    const std::uint8_t groups[] = {kEthnicCaucasian, kEthnicAfrican, kEthnicMexican};
    for (const auto& person : people) {
        for (std::uint8_t ethnic : groups) {
            for (int age : person.ages) {
                // Children under 12 are given 120 cm, older men 176 cm and older women 163 cm.
                // Exact values do not matter, since the expectation is computed from the same
                // block.
                const int height_cm = age < 12 ? 120 : person.sex == kSexMale ? 176 : 163;
                NormBlock norm = patient_block(height_cm, age, person.sex, ethnic);
                const NormBlock expected = expected_nhanes3(norm);
                pred_nhanes3(norm);
                expect_results(norm, expected, describe(norm));
                // If both the expectation and the routine matched no rows, every field would stay
                // 0 and expect_results would pass trivially. A non-zero FEV6 proves a volume row
                // was used, and a non-zero FEV1/FEV6 lower limit proves a ratio row was used.
                EXPECT_NE(norm.fev6_pred, 0.0) << describe(norm);
                EXPECT_NE(norm.fev1fev6_lln, 0.0) << describe(norm);
                // The working height is the height in centimetres, unlike the offset sets, which
                // convert to metres.
                EXPECT_EQ(norm.norm_work_height, norm.norm_height_cm);
            }
        }
    }
}

// Hand-worked values, independent of expected_nhanes3, so a shared mistake in the tables would
// show here.
TEST(Nhanes3, WorkedExamples) {
    // A Caucasian man of 45 years and 175 cm: FEV1 0.5536 − 0.01303 × 45 − 0.000172 × 45² + 0.00014098 × 175²
    // = 0.5536 − 0.58635 − 0.3483 + 4.3175125 = 3.9364625 L; the lower limit takes 0.00011607 × 175²
    // = 3.55464375: 3.17359375 L. FEV1/FVC 88.066 − 0.2066 × 45 = 78.769 %, lower limit 78.388 − 9.297
    // = 69.091 %.
    NormBlock man = patient_block(175, 45, kSexMale, kEthnicCaucasian);
    pred_nhanes3(man);
    EXPECT_NEAR(man.fev1_pred, 3.9364625, 1e-9);
    EXPECT_NEAR(man.fev1_lln, 3.17359375, 1e-9);
    EXPECT_NEAR(man.fev1pct_pred, 78.769, 1e-9);
    EXPECT_NEAR(man.fev1pct_lln, 69.091, 1e-9);
    // Neither table writes an upper limit, so it stays at the 0 patient_block leaves.
    EXPECT_EQ(man.fvc_uln, 0.0);  // no upper limits

    // A 19-year-old man still uses the under-20 equations: FEV1 −0.7453 − 0.04106 × 19 + 0.004477 × 361
    // + 0.00014098 × 175² = −0.7453 − 0.78014 + 1.616197 + 4.3175125 = 4.4082695 L.
    NormBlock young_man = patient_block(175, 19, kSexMale, kEthnicCaucasian);
    // 19 < 20, so this uses the male under-20 row with its positive A² term.
    pred_nhanes3(young_man);
    EXPECT_NEAR(young_man.fev1_pred, 4.4082695, 1e-9);

    // A 19-year-old woman uses the 18-and-over equations: FEV1 0.4333 − 0.00361 × 19 − 0.000194 × 361
    // + 0.00011496 × 165² = 0.4333 − 0.06859 − 0.070034 + 3.129786 = 3.424462 L.
    NormBlock young_woman = patient_block(165, 19, kSexFemale, kEthnicCaucasian);
    // 19 ≥ 18, so this uses the female 18-and-over row, with different b0, b1 and b2 but the same
    // H² coefficient as the younger band.
    pred_nhanes3(young_woman);
    EXPECT_NEAR(young_woman.fev1_pred, 3.424462, 1e-9);
}

// Covers an ethnic code with no rows (Asian, at an adult and a child age), ethnic code 1, and sex
// code 1. No table row matches any of them.
TEST(Nhanes3, AsianPatientsAndUnknownCodesGetTheDescriptionButNoValues) {
    const NormBlock patients[] = {
        patient_block(175, 45, kSexMale, kEthnicAsian),
        patient_block(160, 10, kSexFemale, kEthnicAsian),
        patient_block(175, 45, kSexMale, 1),
        patient_block(175, 45, 1, kEthnicCaucasian),
    };
    for (NormBlock norm : patients) {
        // A copy taken before the call, so the comparison demands that no result field changes at
        // all.
        const NormBlock untouched = norm;
        pred_nhanes3(norm);
        expect_results(norm, untouched, describe(norm));
        // The age range and graph flag are still set when nothing is computed.
        EXPECT_EQ(norm.norm_age_min, 4);
        EXPECT_EQ(norm.norm_age_max, 120);
        EXPECT_EQ(norm.norm_has_graph, 1);
    }
}

}  // namespace
}  // namespace spiro::predicted::nhanes3_test
