#pragma once
// Fills the predicted-normal block for the patient of the session from the equation set the consultation
// names (`TForm1.prepare_predicted`), and scales the results by the settings' percentages (`TForm1.adjust`).
#include <cstdint>
#include <optional>
#include <string>

#include "core/settings_record.h"
#include "core/test_store.h"
#include "predicted/norm_block.h"

namespace spiro::testing {

// The per-parameter adjustment percentages of the settings (100 = unaltered).
struct AdjustPercentages {
    std::int32_t adjust_fvc = 100, adjust_fivc = 100, adjust_fev05 = 100, adjust_fev1 = 100,
                 adjust_fev3 = 100, adjust_fev6 = 100, adjust_fev1pct = 100, adjust_fev3pct = 100,
                 adjust_fef25 = 100, adjust_fef50 = 100, adjust_fef75 = 100, adjust_fef2575 = 100,
                 adjust_fef7585 = 100, adjust_pefr = 100, adjust_pifr = 100, adjust_fif50 = 100,
                 adjust_fev1_fev6 = 100, fvc_adjust2 = 100;
};

// The percentages the settings hold.
AdjustPercentages adjust_percentages(const core::sett& settings);

// The predicted-value block's ethnic code of the session's ethnicity: Caucasian 0, African 128,
// Mexican/Hispanic 255, Asian 200; Indian, Other and anything else 0.
std::uint8_t norm_ethnic_code(std::uint8_t ethnicity);

// Writes the block's inputs from the session (computing the age first) and, for an FVC test with a height
// above 40 cm or any SVC test, clears the results and runs the set named by `reference` for the patient's
// age. An MVV test or an FVC test at 40 cm or less runs no set; the results are cleared all the same, so
// predictions of another consultation are never shown or scaled again. `patient_reference` is the patient
// window's choice when it is to be used instead of the session's name.
void prepare_predicted(predicted::NormBlock& norm, core::ses& session, std::int32_t test_type,
                       const std::optional<std::string>& patient_reference = std::nullopt);

// Scales every predicted value and limit by its percentage. Each call scales what the block holds.
void adjust(predicted::NormBlock& norm, const AdjustPercentages& percentages);

}  // namespace spiro::testing
