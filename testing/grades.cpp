#include "testing/grades.h"

#include "core/decimal_compare.h"
#include "testing/graph_number_format.h"
#include "testing/repeatability.h"
#include "testing/spiro_mode.h"

namespace spiro::testing {

namespace {

struct PhaseFigures {
    bool post;
    double fvc, fev1, fev6;  // differences, largest minus second largest, as the grades take them
    bool graded;             // two tests of the phase have a peak flow
};

PhaseFigures pre_figures(const core::ses& s) {
    return {false, s.rep_fvc_pre_max - s.rep_fvc_pre_second, s.rep_fev1_pre_max - s.rep_fev1_pre_second,
            s.rep_fev6_pre_max - s.rep_fev6_pre_second, s.rep_pef_pre_max > 0 && s.rep_pef_pre_second > 0};
}

PhaseFigures post_figures(const core::ses& s) {
    return {true, s.rep_fvc_post_max - s.rep_fvc_post_second, s.rep_fev1_post_max - s.rep_fev1_post_second,
            s.rep_fev6_post_max - s.rep_fev6_post_second,
            s.rep_pef_post_max > 0 && s.rep_pef_post_second > 0};
}

// One row of the panel from the phase's largest and second largest value. With fewer than two tests of
// the phase the row shows its label only: no figure and no red.
RepeatabilityRow row(bool post, const std::string& label, double max, double second) {
    const std::optional<double> difference = repeatability_difference(max, second);
    if (!difference) return {post, label, std::nullopt, "", false};
    return {post, label, difference, ":" + format_fixed2(*difference) + " (<150ml)",
            core::decimal_greater(*difference, kRepeatableDifference)};
}

}  // namespace

PhaseGrade grade_phase(double fvc_difference, double fev1_difference, double fev6_difference) {
    PhaseGrade grade{kStartingGrade, false};
    using core::decimal_greater_equal;
    using core::decimal_less_equal;
    if (core::decimal_greater(fvc_difference, kRepeatableDifference)) return grade;
    grade.good_session = true;
    const double d = fev1_difference;
    if (decimal_greater_equal(d, 0.2)) grade.letter = "D";
    if (decimal_greater_equal(d, 0.15) && decimal_less_equal(d, 0.2)) grade.letter = "C";
    // Every FEV1 difference up to 0.15 L earns at least B: one below 0.1 L whose FEV6 difference keeps it
    // from A must not fall back to the starting letter behind a worse FEV1.
    if (decimal_less_equal(d, 0.15)) grade.letter = "B";
    if (decimal_less_equal(d, 0.1) && decimal_less_equal(fev6_difference, 0.1)) grade.letter = "A";
    return grade;
}

SessionGrades grade_session(const core::ses& s, std::int32_t spiro_mode, const core::UiTexts& texts) {
    SessionGrades result;
    const PhaseFigures pre = pre_figures(s);
    const PhaseFigures post = post_figures(s);
    const RepeatabilityRow pre_fvc =
        row(false, texts.txt_fvc_2_best, s.rep_fvc_pre_max, s.rep_fvc_pre_second);
    const RepeatabilityRow pre_fev1 =
        row(false, texts.txt_fev1_2_best, s.rep_fev1_pre_max, s.rep_fev1_pre_second);
    const RepeatabilityRow post_fvc =
        row(true, texts.txt_fvc_2_best, s.rep_fvc_post_max, s.rep_fvc_post_second);
    const RepeatabilityRow post_fev1 =
        row(true, texts.txt_fev1_2_best, s.rep_fev1_post_max, s.rep_fev1_post_second);
    // The rows stand whatever the store holds: without two tests of a phase (also with no test at all) a
    // row shows its label alone, so the panel always names what it will compare, each row once.
    if (spiro_mode == kSpiroModeNormal) {
        result.rows = {pre_fvc, pre_fev1, post_fvc, post_fev1};
    } else if (spiro_mode == kSpiroModePcp) {
        result.rows = {pre_fev1, post_fev1};
    }

    for (const PhaseFigures& phase : {pre, post}) {
        if (!phase.graded) continue;
        const PhaseGrade grade = grade_phase(phase.fvc, phase.fev1, phase.fev6);
        if (grade.good_session) result.session_text = texts.txt_good_test_session;
        (phase.post ? result.grade_post : result.grade_pre) = grade.letter;
    }
    if (s.test_count > 1) {
        result.grade_line = result.session_text + "  Grade (" + texts.txt_pre + ":" + result.grade_pre +
                            "  " + texts.txt_post + ": " + result.grade_post + ")";
    }
    return result;
}

}  // namespace spiro::testing
