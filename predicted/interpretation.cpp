#include "predicted/interpretation.h"

#include "core/decimal_compare.h"

namespace spiro::predicted {

namespace {

using core::decimal_greater;
using core::decimal_greater_equal;
using core::decimal_less;

// A bronchodilator response is positive when FVC or FEV1 improves by at least this much, in both terms.
constexpr double kResponsePercent = 12;
constexpr double kResponseLitres = 0.2;

// The trial record `k` of test `t`, or an empty record when either number is out of range.
const core::curve& trial(const core::ses& session, std::int32_t t, std::int32_t k) {
    // Static, so the returned reference stays valid after the call.
    static const core::curve kNone{};
    if (t < 1 || t > core::kMaxTests || k < 1 || k > core::kMaxCurves) return kNone;
    return session.test(t).curve_at(k);
}

void grade_obstruction(InterpretationLines& lines, double fev1, const NormBlock& norm,
                       const core::UiTexts& texts) {
    // Percent of predicted FEV1: 2.1 L against 3.0 L gives 70, which is graded mild, because the
    // decimal comparison keeps a computed 69.999… from falling under the bound.
    const double p = fev1 / norm.fev1_pred * 100;
    if (decimal_greater_equal(p, 100)) {
        lines[0] = texts.txt_obstructive_physiological_variant;
        lines[1] = texts.txt_fev1_within_normal_limits;
    } else if (decimal_greater_equal(p, 70)) {
        lines[0] = texts.txt_mild_obstructive_abnormality;
    } else if (decimal_greater_equal(p, 60)) {
        lines[0] = texts.txt_moderate_obstructive_abnormality;
    } else if (decimal_greater_equal(p, 50)) {
        lines[0] = texts.txt_moderately_severe_obstructive;
        lines[1] = texts.txt_fev1_lt_60_pct_predicted;
    } else if (decimal_greater_equal(p, 34)) {
        lines[0] = texts.txt_severe_obstructive_abnormality;
    } else {
        lines[0] = texts.txt_very_severe_obstructive_abnormality;
    }
    lines[2] = texts.txt_severity_obstruction_may_differ;
}

void grade_restriction(InterpretationLines& lines, double fvc, const NormBlock& norm,
                       const core::UiTexts& texts) {
    // Only reached with FVC below its limit and a normal FEV1%; 2.4 L against 4.0 L predicted is
    // 60 %, graded moderate.
    const double q = fvc / norm.fvc_pred * 100;
    if (decimal_greater_equal(q, 70)) {
        lines[0] = texts.txt_mild_restrictive_abnormality;
    } else if (decimal_greater_equal(q, 60)) {
        lines[0] = texts.txt_moderate_restrictive_abnormality;
    } else if (decimal_greater_equal(q, 50)) {
        lines[0] = texts.txt_moderately_severe_restrictive;
    } else if (decimal_greater_equal(q, 34)) {
        lines[0] = texts.txt_severe_restrictive_abnormality;
    } else {
        lines[0] = texts.txt_very_severe_restrictive_abnormality;
    }
    lines[1] = texts.txt_severity_restriction_may_differ;
    lines[2] = texts.txt_reduced_fvc_normal_fev1_pct;
}

}  // namespace

// After a shift the loop moves on without rechecking index i. For {"", "", "A", …} the first shift
// gives {"", "A", …} and index 0 stays empty, so one call can leave a gap when two empty lines are
// adjacent.
void remove_spaces(InterpretationLines& lines) {
    for (std::size_t i = 0; i < 5; ++i) {
        if (!lines[i].empty()) continue;
        for (std::size_t j = i; j < 5; ++j) lines[j] = lines[j + 1];
        lines[5].clear();
    }
}

void interpretation(InterpretationLines& lines, NormBlock& norm, const core::ses& session, std::int32_t test,
                    std::int32_t exp_curve, std::int32_t ins_curve, const InterpretationSettings& settings,
                    const core::UiTexts& texts) {
    // MVV clears all six lines, the bronchodilator line included.
    if (settings.test_type == core::TestType::mvv) {
        for (auto& line : lines) line.clear();
        remove_spaces(lines);
        return;
    }
    // Other test types keep whatever lines they hold and are only compacted.
    if (settings.test_type != core::TestType::fvc) {
        remove_spaces(lines);
        return;
    }

    // Set before the under-19 exit, so it is written even when no verdict follows.
    norm.norm_age_years = session.age;
    for (auto& line : lines) line.clear();
    if (settings.interpretation_under18 == 1 && session.age < 19) {
        lines[0] = texts.txt_no_interpretation_under_19;
        remove_spaces(lines);
        return;
    }

    const core::curve& expiration = trial(session, test, exp_curve);
    const core::curve& inspiration = trial(session, test, ins_curve);
    const double fvc = expiration.fvc;
    const double fev1 = expiration.fev1;
    const double fev1_pct = expiration.fev1_fvc;

    // A set that gives no lower limit for FVC or FEV1% cannot support a verdict: comparing with a limit of 0
    // would call every test normal. A test without an expiratory trial (FVC not above 0) has nothing to
    // judge: its FEV1% of 0 would read as the most severe obstruction. Neither gets a finding of line 4 or 5.
    const bool has_expiration = fvc > 0;
    if (!has_expiration) {
        lines[0] = texts.txt_no_expiration_no_verdict;
    } else if (norm.fvc_lln > 0 && norm.fev1pct_lln > 0) {
        const bool fvc_normal = decimal_greater_equal(fvc, norm.fvc_lln);
        const bool ratio_normal = decimal_greater_equal(fev1_pct, norm.fev1pct_lln);
        if (fvc_normal && ratio_normal) {
            lines[0] = texts.txt_spirometry_within_normal_limits;
            lines[1] = texts.txt_interpretation_assessed_spirometry;
        }
        // A low FEV1% replaces the normal text and grades by FEV1; restriction is graded only with
        // a normal ratio, so at most one grading runs.
        if (!ratio_normal) grade_obstruction(lines, fev1, norm, texts);
        if (!fvc_normal && ratio_normal) grade_restriction(lines, fvc, norm, texts);
    } else {
        lines[0] = texts.txt_no_lln_no_verdict;
    }

    // FIVC 3.4 L against FVC 3.0 L gives 1.13, so air trapping is reported; the FVC guard keeps
    // the division away from 0.
    if (has_expiration && decimal_greater(inspiration.fivc / fvc, 1.1))
        lines[3] = texts.txt_air_trapping_may_be_present;

    if (has_expiration && norm.fvc_lln > 0) {
        const bool ratio_low = decimal_less(expiration.fev1_fev6, norm.fev1fev6_lln);
        if (!ratio_low && decimal_less(fvc, norm.fvc_lln)) lines[4] = texts.txt_low_vital_capacity;
        if (ratio_low) lines[4] = texts.txt_airway_obstruction_fev1fev6;
    }
    remove_spaces(lines);
}

void bronchi(InterpretationLines& lines, const core::ses& session, std::int32_t pre_test,
             std::int32_t pre_exp_curve, std::int32_t post_exp_curve, std::int32_t post_test,
             const core::UiTexts& texts) {
    const core::curve& pre = trial(session, pre_test, pre_exp_curve);
    const core::curve& post = trial(session, post_test, post_exp_curve);
    lines[5].clear();
    if (pre.fvc > 0 && pre.fev1 > 0) {
        const double delta_fvc = post.fvc - pre.fvc;
        const double delta_fev1 = post.fev1 - pre.fev1;
        // Compared in decimal litres and percent: 1.0 L to 1.2 L is a gain of 200 mL, not 199.99... mL.
        const auto improved = [](double delta, double pre_value) {
            // Both conditions must hold: 1.0 L to 1.2 L is +20 % and +0.2 L, which is positive;
            // 2.0 L to 2.2 L is only +10 %, which is not.
            return decimal_greater_equal(delta / pre_value * 100, kResponsePercent) &&
                   decimal_greater_equal(delta, kResponseLitres);
        };
        const bool positive = improved(delta_fvc, pre.fvc) || improved(delta_fev1, pre.fev1);
        lines[5] =
            positive ? texts.txt_positive_bronchodilator_response : texts.txt_bronchodilator_response_lt_12;
    }
    remove_spaces(lines);
    // The second pass closes a gap that a run of two empty lines leaves after the first.
    remove_spaces(lines);
}

}  // namespace spiro::predicted
