#pragma once
// The automatic interpretation: up to six short lines from one FVC test and the predicted values of the
// chosen set. Lines 1 to 5 give the normal, obstructive or restrictive verdict with its caveats, air trapping
// and the FEV1/FEV6 finding; line 6 the bronchodilator response. Empty strings are empty lines.
#include <array>
#include <cstdint>
#include <string>

#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "predicted/norm_block.h"

namespace spiro::predicted {

using InterpretationLines = std::array<std::string, 6>;  // `interp_lines`, lines 1..6 at indices 0..5

// What the interpretation reads besides the store and the block.
struct InterpretationSettings {
    std::int32_t interpretation_under18 = 0;  // 0: interpret every age; 1: no interpretation under 19
    core::TestType test_type = core::TestType::fvc;  // 0 FVC, 1 SVC, 2 MVV
};

// Lines 1 to 5 for test `test` with its best expiratory and inspiratory trials (`TForm20.interpretation`).
// For FVC consultations it also sets `norm_age_years` to the patient's age.
void interpretation(InterpretationLines& lines, NormBlock& norm, const core::ses& session, std::int32_t test,
                    std::int32_t exp_curve, std::int32_t ins_curve, const InterpretationSettings& settings,
                    const core::UiTexts& texts);

// Line 6, the bronchodilator response of the post test against the pre test (`TForm20.bronchi`).
// It never writes into the stored trials; a pre FVC or FEV1 not above 0 gives no verdict (line 6 stays
// empty).
void bronchi(InterpretationLines& lines, const core::ses& session, std::int32_t pre_test,
             std::int32_t pre_exp_curve, std::int32_t post_exp_curve, std::int32_t post_test,
             const core::UiTexts& texts);

// Closes gaps: one pass over lines 1 to 5; an empty line takes the lines below it one up
// (`TForm20.remove_spaces`).
void remove_spaces(InterpretationLines& lines);

}  // namespace spiro::predicted
