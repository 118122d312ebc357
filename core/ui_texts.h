#pragma once
// The user-interface texts: every caption, hint, column heading, unit label and message that the windows take
// from the text table. Each text starts the run with its English default; the language loader may replace
// them all once at start-up. Windows read the member by name whenever they build a caption or a message, so
// a replaced text shows everywhere. Values are Windows-1252 bytes, converted only at the window boundary.
#include <span>
#include <string>
#include <string_view>

#include "core/consultation_store.h"

namespace spiro::core {

struct UiTexts {
#define UI_TEXT(name, english) std::string name = english;
#include "core/ui_text_list.inc"
#undef UI_TEXT
};

// One row of the text table, for code that walks every text (the language loader, tests).
struct UiTextEntry {
    std::string_view name;     // the member's name, "txt_..."
    std::string_view english;  // the English default
    std::string_view key;      // the English text a language file is searched for
    std::string UiTexts::*member;
};

// Every text in table order.
std::span<const UiTextEntry> ui_text_entries();

// The row of the text named `name`, or nullptr.
const UiTextEntry* find_ui_text(std::string_view name);

// The patient defaults a cleared session takes: the "0 per day" smoking text and the "Caucasian" ethnicity,
// in the current language.
PatientDefaults patient_defaults(const UiTexts& texts);

}  // namespace spiro::core
