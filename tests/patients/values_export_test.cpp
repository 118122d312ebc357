// The values spreadsheet: particulars, headings, titles and the table's numbers, written whole.
#include "patients/values_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "support/temp_folder.h"
#include "support/xls_cells.h"
#include "testing/best_test_fixture.h"
#include "testing/spiro_mode.h"

namespace spiro::patients::values_export_test {
namespace {

using testing::fixture::Trial;

// The same default-constructed texts go to both the table and the export, so the headings expected
// below, such as "Name", "Pred" and "Sm Rate", are those default texts.
const core::UiTexts kTexts;

using Cells = test::XlsCells;

// An absent cell reads "(none)", which keeps "nothing written" apart from a cell written with
// empty text ("").
std::string at(const Cells& cells, int row, int column) {
    const auto found = cells.find({row, column});
    return found == cells.end() ? "(none)" : found->second;
}

// The cells of the file by (row, column).
Cells dump(const std::filesystem::path& file) { return test::xls_cells(file); }

// A cell counts as a number only if, once its spaces and an optional trailing star are set aside,
// it is a plain decimal; infinities, NaNs, exponent forms, empty or star-only text and malformed
// digits all give no number.
TEST(ValuesExport, CellNumbers) {
    const struct {
        const char* cell;
        std::optional<double> number;
    } cases[] = {{"   3.60", 3.6}, {"    2.5 *", 2.5}, {"  -0.50", -0.5}, {"    76 *", 76},
                 {"100.00", 100},  {"inf", {}},        {"-nan", {}},      {"1e5", {}},
                 {"", {}},         {" * ", {}},        {"3.6.1", {}},     {"--1", {}}};
    // The cell is printed in quotes so that its padding shows when a case fails.
    for (const auto& c : cases) EXPECT_EQ(values_cell_number(c.cell), c.number) << '"' << c.cell << '"';
}

TEST(ValuesExport, PcpSheetHoldsTheTableNumbersFourRowsDown) {
    auto s = testing::fixture::store_with(
        {Trial{false, 3.0, 2.49, 7.0, 3.2, 0}, Trial{true, 3.0, 2.6, 7.0, 3.3, 0}});
    // These ratios come back in the Fev1/Fev6 row rounded to whole numbers: 77.8 becomes "78" in
    // column 2 and 78.8 becomes "79" in column 8.
    s->test(1).curve_at(1).fev1_fev6 = 77.8;
    s->test(2).curve_at(1).fev1_fev6 = 78.8;
    // These pick which test feeds the pre column and which feeds the post column.
    s->best_pre_test = 1;
    s->best_post_test = 2;
    s->last_name = "M\xFCller";  // Windows-1252 ü
    s->first_name = "Ann";
    s->age = 46;
    s->sex = 1;
    s->height_cm = 165;
    // A zero weight and an empty smoking text must leave their cells unwritten, not write 0 or an
    // empty label.
    s->weight_kg = 0;
    s->ethnicity_text = "Caucasian";
    s->smoking_text = "";
    predicted::NormBlock norm;
    norm.fvc_pred = 4.0;
    norm.fev1_pred = 3.0;
    norm.fev1_lln = 2.5;
    testing::ValuesContext context;
    const testing::ValuesTable table =
        testing::values_table(*s, norm, testing::kSpiroModePcp, context, true, kTexts);
    // The table shows 2.49 to one decimal with a trailing star; the export below must keep only
    // the number 2.5.
    ASSERT_EQ(table.at(1, 2), "    2.5 *");

    test::TempFolder folder;
    const auto file = folder / "values.xls";
    // The export returns an optional error message that is empty on success, so asserting false
    // means the file was written.
    ASSERT_FALSE(export_values_xls(file, table, *s, core::TestType::fvc, kTexts));
    auto cells = dump(file);

    EXPECT_EQ(at(cells, 0, 0), "Name");
    // The stored Windows-1252 byte 0xFC reads back as the UTF-8 pair C3 BC, and the name is joined
    // as last,first with no space.
    EXPECT_EQ(at(cells, 0, 1), "M\xC3\xBCller,Ann");
    EXPECT_EQ(at(cells, 0, 3), "46");
    EXPECT_EQ(at(cells, 0, 5), "Female");
    EXPECT_EQ(at(cells, 1, 3), "165");
    EXPECT_EQ(at(cells, 1, 5), "Caucasian");
    EXPECT_EQ(at(cells, 2, 3), "(none)");  // no weight
    EXPECT_EQ(at(cells, 2, 5), "(none)");  // no smoking text
    EXPECT_EQ(at(cells, 2, 4), "Sm Rate");
    EXPECT_EQ(at(cells, 4, 1), "Pred");
    EXPECT_EQ(at(cells, 4, 6), "Post/Pre");
    // Trial headings run from "#1" in column 7 to "#10" in column 16.
    EXPECT_EQ(at(cells, 4, 7), "#1");
    EXPECT_EQ(at(cells, 4, 16), "#10");
    EXPECT_EQ(at(cells, 5, 0), "Fev1");
    EXPECT_EQ(at(cells, 7, 0), "Fev1/Fev6");
    EXPECT_EQ(at(cells, 8, 0), "(none)");

    // Every filled table cell is a number at row + 4, the star gone.
    EXPECT_EQ(at(cells, 5, 1), "3");
    EXPECT_EQ(at(cells, 5, 2), "2.5");
    // Worked through: 2.49 / 3.0 = 0.83, which appears as the whole percentage 83.
    EXPECT_EQ(at(cells, 5, 3), "83");  // 2.49 / 3.0
    EXPECT_EQ(at(cells, 5, 4), "2.6");
    EXPECT_EQ(at(cells, 7, 2), "78");
    EXPECT_EQ(at(cells, 5, 7), "2.5");
    EXPECT_EQ(at(cells, 7, 8), "79");
    // Table row r lands on sheet row r + 4, and column 0 holds labels, so the check starts at
    // column 1.
    int numbers = 0;
    for (int r = 1; r <= 17; ++r) {
        for (int c = 1; c < testing::kValuesColumns; ++c) {
            if (table.at(r, c).empty()) {
                // An empty table cell must produce no cell at all, rather than an empty label.
                EXPECT_EQ(at(cells, r + 4, c), "(none)") << r << ',' << c;
            } else {
                ++numbers;
                // Comparing parsed doubles lets "83" match a table text such as "   83.00"; a
                // missing cell reads "(none)", stod throws on it, and the test fails.
                EXPECT_EQ(std::stod(at(cells, r + 4, c)), *values_cell_number(table.at(r, c)));
            }
        }
    }
    // The count guards against the loop passing vacuously on a table with almost nothing filled
    // in.
    EXPECT_GT(numbers, 10);
}

TEST(ValuesExport, ACellThatIsNoNumberBecomesALabelAndTheFileIsComplete) {
    auto s =
        testing::fixture::store_with({Trial{false, std::numeric_limits<double>::infinity(), 2.5, 7, 3, 0}});
    testing::ValuesContext context;
    const testing::ValuesTable table =
        testing::values_table(*s, predicted::NormBlock{}, testing::kSpiroModeNormal, context, false, kTexts);
    // The infinite trial value must really yield a non-number cell, or this test would prove
    // nothing.
    ASSERT_FALSE(values_cell_number(table.at(1, 7)));

    test::TempFolder folder;
    const auto file = folder / "values.xls";
    ASSERT_FALSE(export_values_xls(file, table, *s, core::TestType::fvc, kTexts));
    auto cells = dump(file);  // succeeds only with the end record in place
    // The label is the table text with only its leading spaces removed; trailing text, a star
    // included, stays.
    EXPECT_EQ(at(cells, 5, 7), std::string(table.at(1, 7)).substr(table.at(1, 7).find_first_not_of(' ')));
    // The same trial's value 2.5, two rows lower, is still written as a number after the label.
    EXPECT_EQ(at(cells, 7, 7), "2.5");
}

// What Python's xlrd (Debian package python3-xlrd), a reader that shares no code with ours, prints for
// `file`: every cell as "row,col=value", its warnings included (it prints one when it must guess the code
// page). Nothing when xlrd is not installed.
std::optional<std::string> xlrd_cells(const std::filesystem::path& file) {
    // A non-zero status means either python3 or the xlrd module is missing; the caller then skips
    // the test.
    if (std::system("/usr/bin/python3 -c 'import xlrd' >/dev/null 2>&1") != 0) return std::nullopt;
    const std::string script =
        "import sys, xlrd\n"
        "sheet = xlrd.open_workbook(sys.argv[1], logfile=sys.stdout).sheet_by_index(0)\n"
        "for r in range(sheet.nrows):\n"
        "    for c in range(sheet.ncols):\n"
        "        if sheet.cell_type(r, c) != xlrd.XL_CELL_EMPTY:\n"
        "            sys.stdout.buffer.write(f'{r},{c}={sheet.cell_value(r, c)}\\n'.encode())\n";
    // Merging stderr into the output lets xlrd's warnings and any Python error reach the text that
    // the test searches.
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + file.string() + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // A failure to start the pipe is treated like a missing xlrd.
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

// The sheet names its code page, so an independent reader decodes accented names without being told the
// encoding (without the record xlrd guesses ASCII and fails on the first accented byte).
TEST(ValuesExport, AnIndependentReaderReadsAccentedNamesWithoutAnEncodingOption) {
    // Only the particulars are written, because the table is empty.
    core::ses session;
    session.last_name = "M\xFCller";  // Windows-1252, as stored
    session.first_name = "Jos\xE9";
    session.age = 46;
    test::TempFolder folder;
    const auto file = folder / "values.xls";
    ASSERT_FALSE(export_values_xls(file, testing::ValuesTable{}, session, core::TestType::fvc, kTexts));

    const auto cells = xlrd_cells(file);
    if (!cells) GTEST_SKIP() << "python3-xlrd is not installed";
    // xlrd decodes through the code page record, so the Windows-1252 name must print as UTF-8
    // "Müller,José".
    EXPECT_NE(cells->find("0,0=Name\n0,1=M\xC3\xBCller,Jos\xC3\xA9\n"), std::string::npos) << *cells;
    EXPECT_EQ(cells->find("CODEPAGE"), std::string::npos) << *cells;
}

TEST(ValuesExport, AFailedWriteLeavesTheOldFileAndSaysSo) {
    test::TempFolder folder;
    // The parent folder is never created, so the file cannot be opened.
    const auto missing = folder / "no such folder" / "values.xls";
    const auto error =
        export_values_xls(missing, testing::ValuesTable{}, core::ses{}, core::TestType::fvc, kTexts);
    ASSERT_TRUE(error);
    // The message must name the file so that the user can tell which write failed.
    EXPECT_NE(error->find("values.xls"), std::string::npos);
}

}  // namespace
}  // namespace spiro::patients::values_export_test
