/*
 * Flips the overlay flag first, then either clears the block or prepares and scales predictions
 * for the session's patient.
 */
#include "testing/predicted_graph_button.h"

#include "testing/predicted_values.h"

namespace spiro::testing {

std::optional<PredictedOutline> toggle_predicted_graph(const PredictedGraphParts& parts,
                                                       platform::Messages& messages) {
    if (parts.test_type != core::TestType::fvc) return std::nullopt;
    GraphState& g = parts.graph;
    predicted::NormBlock& norm = parts.norm;
    g.predicted_shown = g.predicted_shown == 0 ? 1 : 0;
    if (g.predicted_shown == 0) {
        predicted::clear_predicted_values(norm);
        return std::nullopt;
    }

    core::ses& s = parts.session;
    // Writes the age and body-mass index into the session, so the age check below sees the current
    // value.
    core::derive_age_and_bmi(s);
    // A sex code above 1 or a height of 10 cm or less counts as missing patient details.
    if (s.sex > 1 || s.height_cm <= 10) {
        messages.warning(parts.texts.txt_patient_details_not_entered);
        return std::nullopt;
    }
    // Heights of 11..40 cm return nothing, with no warning.
    if (s.height_cm <= 40) return std::nullopt;
    // Empty set names in the session are filled from the settings, and the session keeps them
    // afterwards.
    if (s.reference.empty()) s.reference = parts.settings.reference;
    if (s.second_reference.empty()) s.second_reference = parts.settings.second_reference;

    // Copies sex, height, weight and age into the block, clears the results and runs the set; a set
    // without a graph leaves its values unscaled.
    predict_consultation({norm, s, parts.test_type}, {.mvv_set = false, .adjust = false});
    if (norm.norm_has_graph == 0) {
        g.predicted_shown = 0;
        messages.warning(parts.texts.txt_no_graph_for_predicted_normals);
        return std::nullopt;
    }
    // Scaling is left out of the run above and done once here, by the settings' percentages.
    adjust(norm, adjust_percentages(parts.settings));
    // At age 2 or less the block is still filled and scaled, but no outline is given.
    if (s.age <= 2) return std::nullopt;
    return PredictedOutline{norm.pef_pred, norm.fvc_pred, norm.fef25_pred, norm.fef50_pred, norm.fef75_pred};
}

}  // namespace spiro::testing
