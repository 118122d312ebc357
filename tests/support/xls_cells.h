#pragma once
// The cells of a spreadsheet file written by the workstation, read back with the program's own reader, by
// (row, column): labels as UTF-8 text, numbers as the shortest text that reads back as the same double
// ("0.1", "2.5"). The file must read whole, with its beginning and end records.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "core/atomic_file.h"
#include "patients/xls_reader.h"
#include "platform/cp1252.h"

namespace spiro::test {

using XlsCells = std::map<std::pair<int, int>, std::string>;

inline std::string xls_number_text(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A header written twice keeps its last value, as a reader of the sheet sees it.
inline XlsCells xls_cells(const std::filesystem::path& file) {
    XlsCells cells;
    const auto bytes = core::read_whole_file(file);
    EXPECT_TRUE(bytes.has_value()) << file << " cannot be read";
    if (!bytes) return cells;
    const patients::XlsSheet sheet = patients::read_xls_sheet(*bytes);
    EXPECT_EQ(sheet.error, "") << file;
    EXPECT_TRUE(sheet.has_bof && sheet.has_eof) << file << ": no beginning or end record";
    for (const patients::XlsCell& cell : sheet.cells) {
        cells[{cell.row, cell.column}] =
            cell.is_number ? xls_number_text(cell.number) : platform::cp1252_to_utf8(cell.text);
    }
    return cells;
}

}  // namespace spiro::test
