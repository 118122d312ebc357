#include "testing/manoeuvre_summary.h"

#include <cmath>

#include "core/decimal_compare.h"
#include "testing/best_segment.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/spiro_mode.h"

namespace spiro::testing {

namespace {

constexpr std::int32_t kShortExpirationSamples = 330;
constexpr double kNoDifference = 1000;  // L: a difference this large stands for none

std::optional<TestDifference> nearest_difference(const core::ses& s, int test_number,
                                                 double core::curve::*parameter) {
    const core::test_record& test = s.test(test_number);
    const double own = best_expiratory_segment(test).*parameter;
    double nearest = kNoDifference;
    for (int i = 1; i <= stored_test_count(s); ++i) {
        if (i == test_number || s.test(i).post != test.post || !has_expiration(s.test(i))) continue;
        const double difference = own - best_expiratory_segment(s.test(i)).*parameter;
        if (std::fabs(difference) < std::fabs(nearest)) nearest = difference;
    }
    if (!(std::fabs(nearest) < kNoDifference)) return std::nullopt;
    return TestDifference{nearest, core::decimal_greater_equal(std::fabs(nearest), kLargeDifference)};
}

}  // namespace

std::string advice_for_test(const core::ses& s, int test_number, core::WorkMode work_mode,
                            const core::UiTexts& texts) {
    if (test_number < 1 || test_number > core::kMaxTests) return {};
    const core::test_record& test = s.test(test_number);
    // Nothing was breathed out: there is no blow to judge, and no rule below may call it acceptable.
    if (!has_expiration(test)) return texts.txt_no_expiration_blow_out;
    const core::curve c = best_expiratory_segment(test);
    const bool earlier_tests = s.test_count > 1;
    std::string advice = work_mode == core::WorkMode::calibration_check ? "" : texts.txt_acceptable_test;
    if (c.end_index - c.start_index < kShortExpirationSamples) advice = texts.txt_blow_out_longer;
    using core::decimal_greater;
    using core::decimal_less;
    if (decimal_greater(c.time_to_peak, 0.12) && earlier_tests) advice = texts.txt_blast_out_faster;
    if (decimal_less(c.fev6 - s.rep_fev6_pre_max, -0.15) && earlier_tests) advice = texts.txt_deeper_breath;
    if (decimal_less(c.pef - s.rep_pef_pre_max, -1.0) && earlier_tests) advice = texts.txt_blast_out_harder;
    if (decimal_less(c.fet, 6.0) && decimal_greater(c.end_volume_change, 0.025))
        advice = texts.txt_blow_out_longer;
    if (decimal_greater(c.bev, 0.15) && decimal_greater(c.bev, 0.05 * c.fvc))
        advice = texts.txt_dont_hesistate;
    return advice;
}

TestSummary summarise_ended_test(const core::ses& s, int test_number, core::TestType test_type,
                                 std::int32_t spiro_mode, core::WorkMode work_mode,
                                 const core::UiTexts& texts) {
    TestSummary summary;
    if (test_number < 1 || test_number > core::kMaxTests) return summary;
    if (test_type == core::TestType::mvv) {
        // A ventilation test is not judged by the rules of a forced blow; only one without an expiration
        // (an inspiration alone) is told so, as it takes no rank and is never a best test.
        if (work_mode != core::WorkMode::calibration_check && !has_expiration(s.test(test_number)))
            summary.advice = texts.txt_no_expiration_blow_out;
        return summary;
    }
    if (test_type != core::TestType::fvc) return summary;
    if (work_mode != core::WorkMode::calibration_check)
        summary.advice = advice_for_test(s, test_number, work_mode, texts);
    // Differences compare blows: a test without an expiration has none, and is no partner for one.
    if (test_number > 1 && has_expiration(s.test(test_number))) {
        if (spiro_mode == kSpiroModeNormal)
            summary.fvc_difference = nearest_difference(s, test_number, &core::curve::fvc);
        summary.fev1_difference = nearest_difference(s, test_number, &core::curve::fev1);
    }
    return summary;
}

}  // namespace spiro::testing
