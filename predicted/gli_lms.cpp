/*
 * GLI-2012 LMS evaluation. compute_gli_lms takes one key, finds the age row of the spline table by
 * quarter years from 3, interpolates the three splines, and builds L, M and S from logarithms of
 * height and age, the ethnic indicators and the splines; the lower limit and z-score follow from
 * them. compute_gli_pass drives it over the five parameters for the pre test, and again for the
 * post test, collecting M, LLN and the two z-scores in gli_results. Each evaluation overwrites the
 * block's single set of L, M, S, LLN and z, so a caller reads them right after the call.
 */
#include <cmath>

#include "predicted/gli_block.h"
#include "predicted/gli_coefficients.h"

namespace spiro::predicted {

namespace {

constexpr double kFirstAge = 3.0;
constexpr double kAgeStep = 0.25;

// The spline at row r plus the fraction u towards row r + 1. The next row is read only when u > 0, so the
// last row of a column serves its own age.
double interpolate(std::span<const double> column, std::size_t r, double u) {
    if (column.empty()) return 0;
    const double at_row = column[r];
    return u > 0 ? at_row + u * (column[r + 1] - at_row) : at_row;
}

void clear_evaluation(gli_block& gli) {
    gli.gli_l = gli.gli_m = gli.gli_s = gli.gli_lln = gli.gli_z = 0;
    gli.gli_l_spline = gli.gli_m_spline = gli.gli_s_spline = 0;
}

}  // namespace

void set_gli_ethnicity(gli_block& gli, std::int32_t group) {
    gli.gli_ethnic.fill(0);
    if (group >= 1 && group <= 4) gli.gli_ethnic[static_cast<std::size_t>(group - 1)] = 1.0;
}

std::int32_t gli_group_of_ethnicity(std::uint8_t ethnicity) {
    // Only groups 1 and 3 come out of this mapping; set_gli_ethnicity also accepts 2 and 4.
    if (ethnicity == 1) return 1;  // African
    if (ethnicity == 3) return 3;  // Asian: the South-East Asian terms
    return 0;
}

bool compute_gli_lms(gli_block& gli, std::string_view key_name, std::int32_t group, double measured,
                     double height_cm, double age_years) {
    // The indicators are set before any check, so they reflect `group` even when the call returns
    // false.
    set_gli_ethnicity(gli, group);
    const GliKey* key = find_gli_key(key_name);
    if (!key) {
        clear_evaluation(gli);
        return false;
    }
    gli.gli_coef = key->coef;

    // Ages outside the table get no value (the last row's age is inside).
    const double last_age = kFirstAge + kAgeStep * static_cast<double>(key->m_spline.size() - 1);
    if (!(age_years >= kFirstAge && age_years <= last_age) || !(height_cm > 0)) {
        clear_evaluation(gli);
        return false;
    }
    // Age 10.6: (10.6 - 3) / 0.25 = 30.4, so row 30 (age 10.5) and u = 0.4 of the way to row 31.
    const auto r = static_cast<std::size_t>((age_years - kFirstAge) / kAgeStep);
    const double u = (age_years - (kFirstAge + kAgeStep * static_cast<double>(r))) / kAgeStep;

    gli.gli_l_spline = interpolate(key->l_spline, r, u);
    gli.gli_m_spline = interpolate(key->m_spline, r, u);
    gli.gli_s_spline = interpolate(key->s_spline, r, u);

    const auto& c = key->coef;
    const auto& e = gli.gli_ethnic;
    const double ln_age = std::log(age_years);
    gli.gli_m = std::exp(c[0] + c[1] * std::log(height_cm) + c[2] * ln_age + c[3] * e[0] + c[4] * e[1] +
                         c[5] * e[2] + c[6] * e[3] + gli.gli_m_spline);
    gli.gli_s = std::exp(c[7] + c[8] * ln_age + c[9] * e[0] + c[10] * e[1] + c[11] * e[2] + c[12] * e[3] +
                         gli.gli_s_spline);
    gli.gli_l = c[13] + c[14] * ln_age + gli.gli_l_spline;

    const double l = gli.gli_l, s = gli.gli_s, m = gli.gli_m;
    // A negative 1 - 1.645 L S has no logarithm: the lower limit is then not a number.
    gli.gli_lln = std::exp(std::log(m) + std::log(1 - 1.645 * l * s) / l);
    // With the same L, S and M, a measured 2.7 gives z = (0.9 - 1) / 0.1 = -1.0.
    gli.gli_z = (std::pow(measured / m, l) - 1) / (l * s);
    return true;
}

namespace {

// FEV1, FVC, FEV1/FVC (fraction), FEF25-75, FEF75 of a test's best expiratory trial; zeros without one.
std::array<double, kGliParameterCount> measured_values(const core::ses& session, std::int32_t test_number) {
    // Zeros stand for a test number outside 1..kMaxTests and, below, for a test without a best
    // expiratory trial.
    if (test_number < 1 || test_number > core::kMaxTests) return {};
    const core::test_record& test = session.test(test_number);
    if (test.best_exp_curve < 1) return {};
    const core::curve& best = test.curve_at(test.best_exp_curve);
    return {best.fev1, best.fvc, best.fev1_fvc_ratio, best.fef2575, best.fef75};
}

constexpr std::string_view kParameterKeys[kGliParameterCount] = {"FEV1", "FVC", "FEV1FVC", "FEF2575",
                                                                 "FEF75"};

}  // namespace

void compute_gli_pass(gli_block& gli, const core::ses& session) {
    // Only the validity flags are reset: rows of parameters not reached keep their earlier
    // numbers, so readers go by gli_results_valid.
    gli.gli_results_valid.fill(false);
    if (session.best_pre_test < 1) return;

    gli.gli_measured_pre = measured_values(session, session.best_pre_test);
    const bool has_post = session.best_post_test > 0;
    // The post values are updated only when there is a post test and are read only then.
    if (has_post) gli.gli_measured_post = measured_values(session, session.best_post_test);

    const double age = session.age;
    const double height = session.height_cm;
    const std::int32_t group = gli_group_of_ethnicity(session.ethnicity);
    // Sex code 1 picks the female keys; any other code the male ones, so "FEV1" becomes
    // "FEV1_Males".
    const std::string suffix = session.sex == 1 ? "_Females" : "_Males";

    for (int p = 0; p < kGliParameterCount; ++p) {
        const std::string key = std::string(kParameterKeys[p]) + suffix;
        auto& row = gli.gli_results[static_cast<std::size_t>(p)];
        if (!compute_gli_lms(gli, key, group, gli.gli_measured_pre[static_cast<std::size_t>(p)], height,
                             age)) {
            row = {0, 0, 0, 0};
            continue;
        }
        gli.gli_results_valid[static_cast<std::size_t>(p)] = true;
        row[0] = gli.gli_m;
        row[1] = gli.gli_lln;
        row[2] = gli.gli_z;
        if (has_post) {
            // Success depends only on key, age and height, which the pre-test call has just
            // accepted, so its result is not checked; without a post test row[3] is left as it
            // was.
            compute_gli_lms(gli, key, group, gli.gli_measured_post[static_cast<std::size_t>(p)], height, age);
            row[3] = gli.gli_z;
        }
    }
}

}  // namespace spiro::predicted
