#pragma once
// The three texts that tell the operator the state of the system: the work-mode header on the main graph,
// the instruction line above it and the manoeuvre button's caption; and the Save button's hint.
#include <cstdint>
#include <optional>
#include <string>

#include "core/settings_codes.h"
#include "core/toolbar_state.h"
#include "core/ui_texts.h"

namespace spiro::testing {

// Work modes (the store's `work_mode`).

// What the texts depend on.
struct ModeInputs {
    core::WorkMode work_mode = core::WorkMode::recall;
    core::TestType test_type = core::TestType::fvc;
    std::int32_t spiro_mode = core::kSpiroModeNormal;
    std::uint8_t post_mode = 0;
    std::int32_t test_count = 0;
    std::uint8_t test_type_changed = 0;
};

// The manoeuvre button's caption (`show_tmode`): "FVC " (Normal mode) or "Fev6 " (PCP mode) for a forced
// test, "SVC ", "MVV ". None for a forced test in any other spirometer mode: the caption stays as it is.
std::optional<std::string> test_type_caption(const core::UiTexts& texts, core::TestType test_type,
                                             std::int32_t spiro_mode);

// The manoeuvre's name in the header: the caption without its blank; empty for an unknown combination.
std::string manoeuvre_name(const core::UiTexts& texts, core::TestType test_type, std::int32_t spiro_mode);

// The work-mode header (`show_mode`): "Mode: Testing", then ": FVC Pre" once a test is stored or the
// type was changed; "Mode: Recall: No Test" without either in recall mode.
std::string mode_header(const core::UiTexts& texts, const ModeInputs& inputs);

// The Save button's hint in a work mode; none in work mode `calibration_check` (the hint stays as it is).
std::optional<std::string> save_hint(const core::UiTexts& texts, core::WorkMode work_mode);

// The instruction line (`show_info`): the syringe line in calibration, the breathing line of the
// manoeuvre in testing; none otherwise.
std::optional<std::string> instruction_line(const core::UiTexts& texts, core::WorkMode work_mode,
                                            core::TestType test_type);

// A toolbar button's hint and short caption from the text table, taken at the main window's first show and
// again when the texts change. None where the table has no text for it: the button keeps what it shows.
// The manoeuvre button's caption and the Save button's hint follow the state (test_type_caption,
// save_hint), not this.
struct ToolbarButtonTexts {
    std::optional<std::string> hint;
    std::optional<std::string> caption;
};
ToolbarButtonTexts toolbar_button_texts(const core::UiTexts& texts, core::ToolbarButton button);

}  // namespace spiro::testing
