#pragma once
// The header block at the top of every report page (`draw_layout`): title rule, program version, test date
// and time, report title, the patient's identity and body measures, the practice, the test environment and
// the calibration dates, inside the header box (L, 900)-(R, 3950).
//
// The patient texts (smoking, ethnicity, test position) and the pack years come from the session's own codes
// through the text table, and the header writes nothing back into the session; in command-line mode the
// operator line shows the import's operator without storing it.
#include <string>

#include "core/ui_texts.h"
#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// Draws the header of `input`'s session on the canvas's current page, whose bounds are `page`.
void draw_layout(Canvas& canvas, const ReportInput& input, const Rect& page);

// "Jan" .. "Dec" (`txt_jan` .. `txt_dec`) for month 1..12; empty for any other number.
std::string month_text(const core::UiTexts& texts, std::int32_t month);

// Pack years: trunc(smoking years × cigarettes a day / 20), with 0, 10, 20, 30, 45 cigarettes for the
// smoking codes 0..4 and 0 for any other code.
std::int32_t pack_years(std::uint8_t smoking, std::int32_t smoking_years);

// The ethnic group's text for the code (0 Caucasian, 1 African, 2 Mexican, 3 Asian, 4 Indian, 5 Other), in
// the current language; a code outside the list keeps the session's stored text.
std::string ethnicity_text(const core::UiTexts& texts, const core::ses& session);

// The test position's text: "unspecified", "sitting", "standing"; empty for another code.
std::string position_text(std::uint8_t position);

}  // namespace spiro::report
