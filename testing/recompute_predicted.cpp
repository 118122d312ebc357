/*
 * Runs the predicted-value steps in a fixed order: the prepared classic set, the named set for MVV
 * tests, the GLI pass, then the adjustment percentages on the norm block.
 */
#include "testing/recompute_predicted.h"

#include "predicted/set_catalogue.h"

namespace spiro::testing {

void recompute_predicted(predicted::NormBlock& norm, predicted::gli_block& gli, core::ses& session,
                         core::TestType test_type, const AdjustPercentages& percentages,
                         const std::optional<std::string>& patient_reference) {
    prepare_predicted(norm, session, test_type, patient_reference);
    if (test_type == core::TestType::mvv) {
        // Height and weight are copied from the session into the norm block before the named set
        // runs on it.
        norm.norm_height_cm = session.height_cm;
        norm.norm_weight_kg = session.weight_kg;
        predicted::run_named_set(norm, "Lindall");
    }
    predicted::compute_gli_pass(gli, session);
    adjust(norm, percentages);
}

}  // namespace spiro::testing
