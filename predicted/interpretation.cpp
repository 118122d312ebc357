#include "predicted/interpretation.h"

namespace spiro::predicted {

namespace {

// The trial record `k` of test `t`, or an empty record when either number is out of range.
const core::curve& trial(const core::ses& session, std::int32_t t, std::int32_t k) {
    static const core::curve kNone{};
    if (t < 1 || t > core::kMaxTests || k < 1 || k > core::kMaxCurves) return kNone;
    return session.test(t).curve_at(k);
}

void grade_obstruction(InterpretationLines& lines, double fev1, const NormBlock& norm,
                       const core::UiTexts& texts) {
    const double p = fev1 / norm.fev1_pred * 100;
    if (p >= 100) {
        lines[0] = texts.txt_obstructive_physiological_variant;
        lines[1] = texts.txt_fev1_within_normal_limits;
    } else if (p >= 70) {
        lines[0] = texts.txt_mild_obstructive_abnormality;
    } else if (p >= 60) {
        lines[0] = texts.txt_moderate_obstructive_abnormality;
    } else if (p >= 50) {
        lines[0] = texts.txt_moderately_severe_obstructive;
        lines[1] = texts.txt_fev1_lt_60_pct_predicted;
    } else if (p >= 34) {
        lines[0] = texts.txt_severe_obstructive_abnormality;
    } else {
        lines[0] = texts.txt_very_severe_obstructive_abnormality;
    }
    lines[2] = texts.txt_severity_obstruction_may_differ;
}

void grade_restriction(InterpretationLines& lines, double fvc, const NormBlock& norm,
                       const core::UiTexts& texts) {
    const double q = fvc / norm.fvc_pred * 100;
    if (q >= 70) {
        lines[0] = texts.txt_mild_restrictive_abnormality;
    } else if (q >= 60) {
        lines[0] = texts.txt_moderate_restrictive_abnormality;
    } else if (q >= 50) {
        lines[0] = texts.txt_moderately_severe_restrictive;
    } else if (q >= 34) {
        lines[0] = texts.txt_severe_restrictive_abnormality;
    } else {
        lines[0] = texts.txt_very_severe_restrictive_abnormality;
    }
    lines[1] = texts.txt_severity_restriction_may_differ;
    lines[2] = texts.txt_reduced_fvc_normal_fev1_pct;
}

}  // namespace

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
    if (settings.test_type == 2) {
        for (auto& line : lines) line.clear();
        remove_spaces(lines);
        return;
    }
    if (settings.test_type != 0) {
        remove_spaces(lines);
        return;
    }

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
    // would call every test normal.
    if (norm.fvc_lln > 0 && norm.fev1pct_lln > 0) {
        if (fvc >= norm.fvc_lln && fev1_pct >= norm.fev1pct_lln) {
            lines[0] = texts.txt_spirometry_within_normal_limits;
            lines[1] = texts.txt_interpretation_assessed_spirometry;
        }
        if (fev1_pct < norm.fev1pct_lln) grade_obstruction(lines, fev1, norm, texts);
        if (fvc < norm.fvc_lln && fev1_pct >= norm.fev1pct_lln) grade_restriction(lines, fvc, norm, texts);
    } else {
        lines[0] = texts.txt_no_lln_no_verdict;
    }

    // Without an expiratory trial (FVC 0) the ratio says nothing about air trapping.
    if (fvc > 0 && inspiration.fivc / fvc > 1.1) lines[3] = texts.txt_air_trapping_may_be_present;

    if (norm.fvc_lln > 0) {
        if (expiration.fev1_fev6 >= norm.fev1fev6_lln && fvc < norm.fvc_lln)
            lines[4] = texts.txt_low_vital_capacity;
        if (expiration.fev1_fev6 < norm.fev1fev6_lln) lines[4] = texts.txt_airway_obstruction_fev1fev6;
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
        const bool positive = (delta_fvc / pre.fvc * 100 >= 12 && delta_fvc >= 0.2) ||
                              (delta_fev1 / pre.fev1 * 100 >= 12 && delta_fev1 >= 0.2);
        lines[5] =
            positive ? texts.txt_positive_bronchodilator_response : texts.txt_bronchodilator_response_lt_12;
    }
    remove_spaces(lines);
    remove_spaces(lines);
}

}  // namespace spiro::predicted
