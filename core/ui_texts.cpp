/*
 * Builds the one table of every user-interface text by expanding the text list with two macros.
 * UI_TEXT makes a row whose search key is its English default, and UI_TEXT_KEYED gives it a
 * separate key. Each row holds a pointer to its UiTexts member, so code that walks the table can
 * read or replace any text by row.
 */
#include "core/ui_texts.h"

#include <algorithm>
#include <array>

namespace spiro::core {

namespace {

#define UI_TEXT(name, english) UiTextEntry{#name, english, english, &UiTexts::name},
#define UI_TEXT_KEYED(name, english, key) UiTextEntry{#name, english, key, &UiTexts::name},
constexpr UiTextEntry kEntries[] = {
#include "core/ui_text_list.inc"
};
#undef UI_TEXT_KEYED
#undef UI_TEXT

}  // namespace

std::span<const UiTextEntry> ui_text_entries() {
    return kEntries;
}

// Walks the table in order and returns the first row whose name matches exactly; the returned
// pointer refers into the static table and stays valid for the whole run.
const UiTextEntry* find_ui_text(std::string_view name) {
    const auto* found = std::find_if(std::begin(kEntries), std::end(kEntries),
                                     [&](const UiTextEntry& e) { return e.name == name; });
    return found == std::end(kEntries) ? nullptr : found;
}

// Both defaults are copied from the `texts` passed in, so a cleared session takes them in whatever
// language was loaded into it.
PatientDefaults patient_defaults(const UiTexts& texts) {
    PatientDefaults defaults;
    defaults.smoking_text = texts.txt_0_per_day;
    defaults.ethnicity_text = texts.txt_caucasian;
    return defaults;
}

}  // namespace spiro::core
