#pragma once
// The one entry that recomputes every predicted value of the consultation on screen (`TForm20.predicted`):
// the classic set the consultation names, Lindall's MVV for MVV consultations, GLI-2012, then the settings'
// adjustment percentages. The report, the results-file export and the interpretation's callers run it before
// they read the block.
#include <optional>
#include <string>

#include "core/consultation_store.h"
#include "predicted/gli_block.h"
#include "predicted/norm_block.h"
#include "testing/predicted_values.h"

namespace spiro::testing {

void recompute_predicted(predicted::NormBlock& norm, predicted::gli_block& gli, core::ses& session,
                         core::TestType test_type, const AdjustPercentages& percentages,
                         const std::optional<std::string>& patient_reference = std::nullopt);

}  // namespace spiro::testing
