/*
 * For each parameter and group, two passes over the stored tests find the largest value and then
 * the largest among the other tests. A member pointer picks the parameter, and store copies each
 * pair into its session fields.
 */
#include "testing/repeatability.h"

#include "testing/best_segment.h"
#include "testing/best_tests.h"

namespace spiro::testing {

namespace {

struct MaxAndSecond {
    double max = 0;
    double second = 0;
};

// The maximum and second value of one parameter (a member of the trial record) in one group, over the tests
// in which the patient breathed out: the peak flow or FEV6 of quiet breathing is no second blow.
MaxAndSecond max_and_second(const core::ses& s, std::uint8_t group, double core::curve::*parameter) {
    MaxAndSecond result;
    // 0 means no maximum has been found yet; since test numbers start at 1, the second pass then
    // excludes no test.
    std::int32_t max_test = 0;
    const int count = stored_test_count(s);
    for (int t = 1; t <= count; ++t) {
        if (s.test(t).post != group || !has_expiration(s.test(t))) continue;
        const double value = best_expiratory_segment(s.test(t)).*parameter;
        // The comparison is strict, so values of 0 or below never count, and a later test equal to
        // the maximum leaves the earlier test as max_test. For example, values 3.1, 3.4 and 3.4
        // give a max of 3.4 from test 2 and a second of 3.4 from test 3.
        if (value > result.max) {
            result.max = value;
            max_test = t;
        }
    }
    for (int t = 1; t <= count; ++t) {
        if (s.test(t).post != group || t == max_test || !has_expiration(s.test(t))) continue;
        const double value = best_expiratory_segment(s.test(t)).*parameter;
        if (value > result.second) result.second = value;
    }
    return result;
}

void store(const MaxAndSecond& figures, double& max, double& second) {
    max = figures.max;
    second = figures.second;
}

}  // namespace

std::optional<double> repeatability_difference(double max, double second) {
    // The negated comparison also rejects a NaN second. For example, a max of 3.4 and a second of
    // 3.2 give 0.2, while a second of 0 gives no difference.
    if (!(second > 0)) return std::nullopt;
    return max - second;
}

void find_pef_fev6_repeatability(core::ses& s) {
    store(max_and_second(s, kPreTest, &core::curve::pef), s.rep_pef_pre_max, s.rep_pef_pre_second);
    store(max_and_second(s, kPostTest, &core::curve::pef), s.rep_pef_post_max, s.rep_pef_post_second);
    store(max_and_second(s, kPreTest, &core::curve::fev6), s.rep_fev6_pre_max, s.rep_fev6_pre_second);
    store(max_and_second(s, kPostTest, &core::curve::fev6), s.rep_fev6_post_max, s.rep_fev6_post_second);
}

void find_variance(core::ses& s) {
    find_pef_fev6_repeatability(s);
    store(max_and_second(s, kPreTest, &core::curve::fvc), s.rep_fvc_pre_max, s.rep_fvc_pre_second);
    store(max_and_second(s, kPostTest, &core::curve::fvc), s.rep_fvc_post_max, s.rep_fvc_post_second);
    store(max_and_second(s, kPreTest, &core::curve::fev1), s.rep_fev1_pre_max, s.rep_fev1_pre_second);
    store(max_and_second(s, kPostTest, &core::curve::fev1), s.rep_fev1_post_max, s.rep_fev1_post_second);
}

}  // namespace spiro::testing
