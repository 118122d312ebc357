#pragma once
// GLI-2012 reference values by the LMS method: L (skewness), M (median) and S (coefficient of variation)
// from regression coefficients in ln(height) and ln(age), ethnic indicator terms and age splines.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/consultation_store.h"

namespace spiro::predicted {

// The five parameters, in the order of every GLI array.
enum GliParameter { kGliFev1 = 0, kGliFvc, kGliFev1Fvc, kGliFef2575, kGliFef75, kGliParameterCount };

// The GLI-2012 working block.
struct gli_block {
    std::array<double, 15> gli_coef{};  // a0..a6, p0..p5, q0, q1 of the current key
    double gli_m = 0;
    double gli_s = 0;
    double gli_m_spline = 0;
    double gli_s_spline = 0;
    double gli_l_spline = 0;
    double gli_l = 0;
    double gli_lln = 0;
    double gli_z = 0;
    std::array<double, 4> gli_ethnic{};  // e1 African American, e2 NE Asian, e3 SE Asian, e4 other/mixed
    // Per parameter: M, LLN, z-score of the pre test, z-score of the post test.
    std::array<std::array<double, 4>, kGliParameterCount> gli_results{};
    // Whether gli_results holds values for the parameter: false outside the lookup table's ages or when the
    // consultation has no best pre-bronchodilator test.
    std::array<bool, kGliParameterCount> gli_results_valid{};
    std::array<double, kGliParameterCount> gli_measured_pre{};
    std::array<double, kGliParameterCount> gli_measured_post{};
};

// Sets e1..e4 to 0, then the indicator of group 1..4 to 1 (any other group: white, all 0).
void set_gli_ethnicity(gli_block& gli, std::int32_t group);

// Evaluates one key ("FEV1_Males", ..., "FEF75_Females", compared whole and case-sensitive) for a measured
// value, height (cm) and age (years), storing the coefficients, splines, L, M, S, LLN and z in the block.
// Returns false, leaving L, M, S, LLN and z at 0, for an unknown key or an age outside the lookup table
// (3 to 95 years; 3 to 90 for FEF25-75 and FEF75).
bool compute_gli_lms(gli_block& gli, std::string_view key, std::int32_t group, double measured,
                     double height_cm, double age_years);

// The GLI-2012 pass over the consultation in `session`: the measured values of the best pre and post tests,
// then M, LLN and the z-scores of the five parameters for the patient's sex, height, whole-year age and
// group. Without a best pre-bronchodilator test no parameter gets values.
void compute_gli_pass(gli_block& gli, const core::ses& session);

// The GLI group of the patient's ethnicity: African gives 1, Asian 3 (South-East Asian), all others 0.
std::int32_t gli_group_of_ethnicity(std::uint8_t ethnicity);

}  // namespace spiro::predicted
