#include "predicted/nhanes3.h"

#include <cstdint>

#include "predicted/norm_parameters.h"

namespace spiro::predicted {

namespace {

// b0 + b1 A + b2 A² + b3 H², with its own b3 for the predicted value and for the lower limit.
struct Quadratic {
    double b0, b1, b2, b3_pred, b3_lln;
};

// The volume and flow equations of one age band, in the order FEV1, FEV6, FVC, PEF, FEF25-75.
struct Band {
    Quadratic fev1, fev6, fvc, pef, fef2575;
};

// A ratio in percent: constant + age × A, with its own constant for the lower limit.
struct Ratio {
    double pred_constant, lln_constant, age;
};

struct Nhanes3Group {
    std::uint8_t sex;
    std::uint8_t ethnic;
    std::int32_t adult_band_from;  // age at which the second band starts: 20 for men, 18 for women
    Band young, adult;
    Ratio fev1fev6, fev1pct;
};

// Each group: sex, ethnic code, age of the second band, the two bands (FEV1, FEV6, FVC, PEF, FEF25-75 as
// {b0, b1, b2, b3 predicted, b3 lower limit}), then FEV1/FEV6 and FEV1/FVC as {predicted constant,
// lower-limit constant, age coefficient}.
// clang-format off
constexpr Nhanes3Group kNhanes3Groups[] = {
    // men, Caucasian (0)
    {kSexMale, kEthnicCaucasian, 20,
     {{-0.7453, -0.04106, 0.004477, 0.00014098, 0.00011607},
      {-0.3119, -0.18612, 0.009717, 0.00018188, 0.00015323},
      {-0.2584, -0.20415, 0.010133, 0.00018642, 0.00015695},
      {-0.5962, -0.12357, 0.013135, 0.00024962, 0.00017635},
      {-1.0863, 0.13939, 0, 0.00010345, 0.00005294}},
     {{0.5536, -0.01303, -0.000172, 0.00014098, 0.00011607},
      {0.1102, -0.00842, -0.000223, 0.00018188, 0.00015323},
      {-0.1933, 0.00064, -0.000269, 0.00018642, 0.00015695},
      {1.0523, 0.08272, -0.001301, 0.00024962, 0.00017635},
      {2.7006, -0.04995, 0, 0.00010345, 0.00005294}},
     {87.34, 78.372, -0.1382},
     {88.066, 78.388, -0.2066}},
    // men, African (128)
    {kSexMale, kEthnicAfrican, 20,
     {{-0.7048, -0.05711, 0.004316, 0.00013194, 0.00010561},
      {-0.5525, -0.14107, 0.007241, 0.00016429, 0.00013499},
      {-0.4971, -0.15497, 0.007701, 0.00016643, 0.0001367},
      {-0.2684, -0.28016, 0.018202, 0.00027333, 0.00018938},
      {-1.1627, 0.12314, 0, 0.00010461, 0.00004819}},
     {{0.3411, -0.02309, 0, 0.00013194, 0.00010561},
      {-0.0547, -0.02114, 0, 0.00016429, 0.00013499},
      {-0.1517, -0.01821, 0, 0.00016643, 0.0001367},
      {2.2257, -0.04082, 0, 0.00027333, 0.00018938},
      {2.1477, -0.04238, 0, 0.00010461, 0.00004819}},
     {88.841, 78.979, -0.1305},
     {89.239, 78.822, -0.1828}},
    // men, Mexican (255)
    {kSexMale, kEthnicMexican, 20,
     {{-0.8218, -0.04248, 0.004291, 0.00015104, 0.0001267},
      {-0.6646, -0.1127, 0.007306, 0.0001784, 0.00015029},
      {-0.7571, -0.0952, 0.006619, 0.00017823, 0.00014947},
      {-0.9537, -0.19602, 0.014497, 0.00030243, 0.00021833},
      {-1.3592, 0.10529, 0, 0.00014473, 0.0000902}},
     {{0.6306, -0.02928, 0, 0.00015104, 0.0001267},
      {0.5757, -0.0286, 0, 0.0001784, 0.00015029},
      {0.2376, -0.00891, -0.000182, 0.00017823, 0.00014947},
      {0.087, 0.0658, -0.001195, 0.00030243, 0.00021833},
      {1.7503, -0.05018, 0, 0.00014473, 0.0000902}},
     {89.388, 80.81, -0.1534},
     {90.024, 80.925, -0.2186}},
    // women, Caucasian (0)
    {kSexFemale, kEthnicCaucasian, 18,
     {{-0.871, 0.06537, 0, 0.00011496, 0.00009283},
      {-1.1925, 0.06544, 0, 0.00014395, 0.00011827},
      {-1.2082, 0.05916, 0, 0.00014815, 0.00012198},
      {-3.6181, 0.60644, -0.016846, 0.00018623, 0.00012148},
      {-2.5284, 0.5249, -0.015309, 0.00006982, 0.00002302}},
     {{0.4333, -0.00361, -0.000194, 0.00011496, 0.00009283},
      {-0.1373, 0.01317, -0.000352, 0.00014395, 0.00011827},
      {-0.356, 0.0187, -0.000382, 0.00014815, 0.00012198},
      {0.9267, 0.06929, -0.001031, 0.00018623, 0.00012148},
      {2.367, -0.01904, -0.0002, 0.00006982, 0.00002302}},
     {90.107, 81.307, -0.1563},
     {90.809, 81.015, -0.2125}},
    // women, African (128)
    {kSexFemale, kEthnicAfrican, 18,
     {{-0.963, 0.05799, 0, 0.00010846, 0.00008546},
      {-0.637, -0.04243, 0.003508, 0.00013497, 0.00010848},
      {-0.6166, -0.04687, 0.003602, 0.00013606, 0.00010916},
      {-1.2398, 0.16375, 0, 0.00019746, 0.0001216},
      {-2.5379, 0.43755, -0.012154, 0.00008572, 0.0000338}},
     {{0.3433, -0.01283, -0.000097, 0.00010846, 0.00008546},
      {-0.1981, 0.00047, -0.00023, 0.00013497, 0.00010848},
      {-0.3039, 0.00536, -0.000265, 0.00013606, 0.00010916},
      {1.3597, 0.03458, -0.000847, 0.00019746, 0.0001216},
      {2.0828, -0.03793, 0, 0.00008572, 0.0000338}},
     {91.229, 81.396, -0.1558},
     {91.655, 80.978, -0.2039}},
    // women, Mexican (255)
    {kSexFemale, kEthnicMexican, 18,
     {{-0.9641, 0.0649, 0, 0.00012154, 0.0000989},
      {-1.241, 0.07625, 0, 0.00014106, 0.0001148},
      {-1.2507, 0.07501, 0, 0.00014246, 0.0001157},
      {-3.2549, 0.47495, -0.013193, 0.00022203, 0.00014611},
      {-2.1825, 0.42451, -0.012415, 0.0000961, 0.00004594}},
     {{0.4529, -0.01178, -0.000113, 0.00012154, 0.0000989},
      {0.2033, 0.0002, -0.000232, 0.00014106, 0.0001148},
      {0.121, 0.00307, -0.000237, 0.00014246, 0.0001157},
      {0.2401, 0.06174, -0.001023, 0.00022203, 0.00014611},
      {1.7456, -0.01195, -0.000291, 0.0000961, 0.00004594}},
     {91.664, 83.034, -0.167},
     {92.36, 83.044, -0.2248}},
};
// clang-format on

const Nhanes3Group* find_nhanes3_group(std::uint8_t sex, std::uint8_t ethnic) {
    for (const Nhanes3Group& g : kNhanes3Groups) {
        if (g.sex == sex && g.ethnic == ethnic) return &g;
    }
    return nullptr;
}

void write_quadratic(NormBlock& n, const ParameterFields& fields, const Quadratic& q) {
    const double a = n.norm_age;
    const double h = n.norm_work_height;
    const double age_part = q.b0 + q.b1 * a + q.b2 * a * a;
    n.*fields.pred = age_part + q.b3_pred * h * h;
    n.*fields.lln = age_part + q.b3_lln * h * h;
}

void write_ratio(NormBlock& n, const ParameterFields& fields, const Ratio& r) {
    n.*fields.pred = r.pred_constant + r.age * n.norm_age;
    n.*fields.lln = r.lln_constant + r.age * n.norm_age;
}

// No age test: the age bands cover every age. Asian patients (code 200) match no group and get no values.
void nhanes3_equations(NormBlock& n) {
    const Nhanes3Group* g = find_nhanes3_group(n.norm_sex, n.norm_ethnic);
    if (!g) return;
    const Band& band = n.norm_age < g->adult_band_from ? g->young : g->adult;
    write_quadratic(n, kFev1, band.fev1);
    write_quadratic(n, kFev6, band.fev6);
    write_quadratic(n, kFvc, band.fvc);
    write_quadratic(n, kPef, band.pef);
    write_quadratic(n, kFef2575, band.fef2575);
    write_ratio(n, kFev1Fev6, g->fev1fev6);
    write_ratio(n, kFev1Pct, g->fev1pct);
}

}  // namespace

constinit const SetRoutine pred_nhanes3{"pred_nhanes3",    4, 120, 1, HeightUnit::centimetres,
                                        &nhanes3_equations};

}  // namespace spiro::predicted
