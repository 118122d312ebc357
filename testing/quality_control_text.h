#pragma once
// The quality-criteria summary that the quality-control window shows: 34 lines from the text table, in
// the user's language. The numbering ("1 ", "2 ", "3 ") and the colons are not translated.
#include <string>
#include <vector>

#include "core/ui_texts.h"

namespace spiro::testing {

inline constexpr int kQualityControlLines = 34;

std::vector<std::string> quality_control_lines(const core::UiTexts& texts);

}  // namespace spiro::testing
