/*
 * Builds the quality-control window's criteria summary as a flat list of lines. Each line comes
 * from the text table passed in, and empty strings stand for blank separator lines. Headings join
 * a fixed number prefix or a trailing colon to a translated text, so only the words change with
 * the language.
 */
#include "testing/quality_control_text.h"

namespace spiro::testing {

std::vector<std::string> quality_control_lines(const core::UiTexts& t) {
    // The list has 34 entries, counting the blank ones, which is the value of kQualityControlLines
    // in the header; the two must stay equal when lines are added or removed.
    return {
        t.txt_ats_1994_criteria_summary,
        "",
        t.txt_spirogram_acceptable_if,
        "",
        "1 " + t.txt_no_artifacts + ":",
        t.txt_cough_or_glottis_closure,
        t.txt_early_termination_or_cutoff,
        t.txt_variable_effort_leak_obstructed_mouthpiece,
        "",
        "2 " + t.txt_good_starts + ":",
        t.txt_extrapolated_volume_lt_5_pct,
        t.txt_or,
        t.txt_time_to_pefr_lt_120,
        "",
        "3 " + t.txt_satisfactory_exhalation + ":",
        t.txt_6_s_of_exhalation,
        t.txt_or,
        t.txt_reasonable_duration_or_plateau,
        t.txt_or,
        t.txt_if_subject_cannot_continue,
        "",
        t.txt_reproducibility_criteria + ":",
        t.txt_after_3_acceptable_spirograms,
        t.txt_apply_the_following_tests + ":",
        t.txt_2_largest_fvc_within,
        t.txt_2_largest_fev1_within,
        "",
        t.txt_if_both_criteria_met,
        "",
        t.txt_if_not_met_continue,
        t.txt_or,
        t.txt_total_of_8_tests,
        t.txt_or,
        t.txt_subject_cannot_continue,
    };
}

}  // namespace spiro::testing
