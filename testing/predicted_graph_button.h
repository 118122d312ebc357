#pragma once
// The predicted-graph button of the toolbar: turns the predicted flow-volume overlay of the main graph on
// and off for FVC tests. Turning it off clears the predicted values; turning it on prepares them for the
// session's patient and, when the equation set provides a graph, gives the values to draw.
#include <optional>

#include "core/settings_record.h"
#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "platform/messages.h"
#include "predicted/norm_block.h"
#include "testing/graph_state.h"

namespace spiro::testing {

// The predicted values of the outline (L/s and L).
struct PredictedOutline {
    double pef = 0, fvc = 0, fef25 = 0, fef50 = 0, fef75 = 0;
};

// What the button reads and changes.
struct PredictedGraphParts {
    GraphState& graph;  // predicted_shown
    core::ses& session;
    const core::sett& settings;  // the equation-set names and adjust percentages
    core::TestType test_type;
    predicted::NormBlock& norm;
    const core::UiTexts& texts;
};

// Toggles `predicted_shown` and returns the outline to draw, if any. Warns (through `messages`) when the
// patient's sex or height is missing, or when the set has no graph (the overlay then stays off). Nothing
// for SVC and MVV tests, at a height of 40 cm or less, or at an age of 2 or less.
std::optional<PredictedOutline> toggle_predicted_graph(const PredictedGraphParts& parts,
                                                       platform::Messages& messages);

}  // namespace spiro::testing
