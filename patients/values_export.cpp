/*
 * Builds the values spreadsheet in memory from the values table and the consultation's
 * particulars, then writes it to disk in one step. values_sheet writes name, age and sex in sheet
 * row 0, height and ethnicity in row 1, and weight and smoking in row 2. The column headings go in
 * sheet row 4 and the table's cells below them. A cell that values_cell_number reads as a number
 * becomes a number cell, and any other non-empty cell becomes a label with its outer spaces
 * trimmed.
 */
#include "patients/values_export.h"

#include <charconv>
#include <cmath>

#include "core/atomic_file.h"

namespace spiro::patients {

namespace {

// The test headings #1 to #10 follow the six fixed headings, in sheet columns 7 to 16.
constexpr int kTestHeadings = 10;

// Only the space character is stripped; tabs are kept.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// These helpers take row before column, while the writer takes column before row, so they swap
// them. Texts go through the 1252 writer because the store's texts are already Windows-1252.
void label(XlsBytes& out, int row, int column, const std::string& text) {
    xls_write_label_1252(out, text, static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row));
}

void number(XlsBytes& out, int row, int column, double value) {
    xls_write_number(out, static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row), value);
}

}  // namespace

std::optional<double> values_cell_number(const std::string& cell) {
    std::string_view text = trimmed(cell);
    // One trailing star is removed, then the blanks it leaves: " 2.31 * " becomes "2.31".
    if (!text.empty() && text.back() == '*') text = trimmed(text.substr(0, text.size() - 1));
    if (text.empty()) return std::nullopt;
    // Only fixed notation: digits with an optional sign and decimal point (no "inf", "nan" or exponent).
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A minus is allowed only as the first character, so "-0.5" passes and "1-2" fails.
        // Several points, as in "1.2.3", pass this test and are caught below.
        const bool ok = (c >= '0' && c <= '9') || c == '.' || (c == '-' && i == 0);
        if (!ok) return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars rejects "." alone. For "1.2.3" it stops after "1.2", and the end-pointer check
    // rejects the leftover text.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

XlsBytes values_sheet(const testing::ValuesTable& table, const core::ses& session, core::TestType test_type,
                      const core::UiTexts& texts) {
    XlsBytes out;
    xls_write_sheet_start(out);

    label(out, 0, 0, texts.txt_name);
    // Written as last name, comma, first name; with both empty the cell is just ",".
    label(out, 0, 1, session.last_name + "," + session.first_name);
    label(out, 0, 2, texts.txt_age);
    // Age, height and weight are left blank when zero or less rather than written as 0.
    if (session.age > 0) number(out, 0, 3, session.age);
    label(out, 0, 4, texts.txt_gender);
    // Sex 0 writes the male text and 1 the female text; any other value leaves the cell blank.
    if (session.sex == 0) label(out, 0, 5, texts.txt_male);
    if (session.sex == 1) label(out, 0, 5, texts.txt_female);
    label(out, 1, 2, texts.txt_height_cm);
    if (session.height_cm > 0) number(out, 1, 3, session.height_cm);
    label(out, 1, 4, texts.txt_ethnicity);
    if (!session.ethnicity_text.empty()) label(out, 1, 5, session.ethnicity_text);
    label(out, 2, 2, texts.txt_weight_kg);
    if (session.weight_kg > 0) number(out, 2, 3, session.weight_kg);
    label(out, 2, 4, texts.txt_sm_rate);
    if (!session.smoking_text.empty()) label(out, 2, 5, session.smoking_text);

    const int heading_row = kValuesSheetRowOffset;
    const std::string headings[] = {texts.txt_pred, texts.txt_pre, "%",
                                    texts.txt_post, "%",           texts.txt_post_pre};
    // The six headings take sheet columns 1 to 6; the cells below keep their table column, so
    // heading column k stands over table column k.
    for (int c = 0; c < 6; ++c) label(out, heading_row, c + 1, headings[c]);
    for (int t = 1; t <= kTestHeadings; ++t) label(out, heading_row, 6 + t, "#" + std::to_string(t));

    // The row titles are those of the table; an MVV sheet has none.
    if (test_type != core::TestType::mvv) {
        // Titles start at table row 1, which is sheet row 5; table row 0 gets no title.
        for (int r = 1; r < testing::kValuesRows; ++r) {
            const std::string& title = table.at(r, 0);
            if (!title.empty()) label(out, r + kValuesSheetRowOffset, 0, title);
        }
    }

    // Column 0 holds the titles and is skipped here. Only rows 1 to 17 of each column are written:
    // the cell at table row r, column c goes to sheet row r + 4, column c.
    for (int c = 1; c < testing::kValuesColumns; ++c) {
        for (int r = 1; r <= 17; ++r) {
            const std::string& cell = table.at(r, c);
            if (cell.empty()) continue;
            if (const std::optional<double> value = values_cell_number(cell)) {
                number(out, r + kValuesSheetRowOffset, c, *value);
            } else {
                // A cell that is not a finite fixed-notation number, such as "INF", is kept as
                // text with its outer spaces trimmed.
                label(out, r + kValuesSheetRowOffset, c, std::string(trimmed(cell)));
            }
        }
    }

    xls_write_eof(out);
    return out;
}

std::optional<std::string> export_values_xls(const std::filesystem::path& file,
                                             const testing::ValuesTable& table, const core::ses& session,
                                             core::TestType test_type, const core::UiTexts& texts) {
    // The buffer is complete before any file is touched. The result is the atomic writer's error
    // text, or nothing on success.
    return core::write_file_atomically(file, values_sheet(table, session, test_type, texts));
}

}  // namespace spiro::patients
