#pragma once
// What the main window's Comment button prepares before the interpretation window is shown: the predicted
// values, the automatic interpretation of the best pre test and the bronchodilator line, and what the
// window may show and edit.
#include <cstdint>

#include "core/settings_record.h"
#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "predicted/predicted_state.h"

namespace spiro::testing {

struct CommentView {
    bool details_missing = false;  // sex or height not entered: warn and show nothing
    bool show_lines = false;       // the six interpretation lines go into the window's labels
    bool refill_memo = false;      // the manual report is copied in again from the patient window
    bool memo_editable = false;    // the manual report may be edited (testing mode only)
};

// Computes age and body-mass index, then, when the patient's sex and height are known and a best pre test
// exists, recomputes the predicted values and the interpretation lines (`predicted.interp_lines`); an MVV
// consultation gets empty lines. The lines are shown only for an FVC consultation in work modes `testing`,
// `recall` and `calibration_check` with the interpretation setting On.
CommentView prepare_comment(core::ses& session, const core::StoreState& store, const core::sett& settings,
                            predicted::PredictedState& predicted, const core::UiTexts& texts);

}  // namespace spiro::testing
