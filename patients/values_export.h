#pragma once
// The values window's spreadsheet: the patient's particulars, the headings, the row titles and every
// number of the values table (sheet row = table row + 4, same column). The sheet is built whole in memory
// and written through a temporary file renamed into place, so a failed export leaves no half file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "patients/xls_writer.h"
#include "testing/values_table.h"

namespace spiro::patients {

// The sheet row of table row 0; table row r goes to sheet row r + 4.
inline constexpr int kValuesSheetRowOffset = 4;

// The number a table cell shows: blanks around it and a trailing "*" (the below-LLN mark) are allowed.
// Nothing for a text that is not a finite number in fixed notation ("INF", "NAN").
std::optional<double> values_cell_number(const std::string& cell);

// The whole file. A cell that does not read as a number is written as a label.
XlsBytes values_sheet(const testing::ValuesTable& table, const core::ses& session, core::TestType test_type,
                      const core::UiTexts& texts);

// Writes the sheet to `file`. Returns an error text naming the file, or nothing on success.
std::optional<std::string> export_values_xls(const std::filesystem::path& file,
                                             const testing::ValuesTable& table, const core::ses& session,
                                             core::TestType test_type, const core::UiTexts& texts);

}  // namespace spiro::patients
