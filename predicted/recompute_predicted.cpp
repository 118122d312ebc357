/*
 * Refreshes the predicted normals for a session. It prepares the norm block; for test type 2 it
 * also runs the Lindall set on the session's height and weight. It then runs the GLI pass and
 * finally applies the adjustment percentages.
 */
#include "predicted/recompute_predicted.h"

#include "predicted/set_catalogue.h"

namespace spiro::predicted {

void recompute_predicted(NormBlock& norm, gli_block& gli, core::ses& session, std::int32_t test_type,
                         const testing::AdjustPercentages& percentages,
                         const std::optional<std::string>& patient_reference) {
    testing::prepare_predicted(norm, session, test_type, patient_reference);
    if (test_type == 2) {
        norm.norm_height_cm = session.height_cm;
        norm.norm_weight_kg = session.weight_kg;
        run_named_set(norm, "Lindall");
    }
    compute_gli_pass(gli, session);
    // Adjustment runs last, so for test type 2 it works on the Lindall results.
    testing::adjust(norm, percentages);
}

}  // namespace spiro::predicted
