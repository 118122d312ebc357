// The spreadsheet writer's records byte for byte, and reading them back.
#include "patients/xls_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "patients/xls_reader.h"
#include "support/temp_folder.h"

namespace spiro::patients {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(XlsWriter, EmptySheetIsTheBeginningAndEndRecords) {
    XlsBytes out;
    xls_write_bof(out);
    xls_write_eof(out);
    EXPECT_EQ(out, (Bytes{0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,  //
                          0x0A, 0x00, 0x00, 0x00}));
}

// A sheet starts with the beginning record and the code page: type 0x0042, length 2, 1252 = 0x04E4.
TEST(XlsWriter, SheetStartNamesWindows1252AfterTheBeginningRecord) {
    XlsBytes out;
    xls_write_sheet_start(out);
    EXPECT_EQ(out, (Bytes{0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,  //
                          0x42, 0x00, 0x02, 0x00, 0xE4, 0x04}));
    EXPECT_TRUE(read_xls_sheet(out).has_bof);
}

TEST(XlsWriter, LabelAndNumberRecordsByteForByte) {
    XlsBytes label;
    xls_write_label(label, "abc", 1, 2, 0);
    EXPECT_EQ(label, (Bytes{0x04, 0x02, 0x0B, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x61,
                            0x62, 0x63}));

    // 1.5 = 0x3FF8000000000000.
    XlsBytes number;
    xls_write_number(number, 13, 2, 1.5, 0);
    EXPECT_EQ(number, (Bytes{0x03, 0x02, 0x0E, 0x00, 0x02, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x00, 0xF8, 0x3F}));

    XlsBytes empty;
    xls_write_label(empty, "", 0, 0, 0);
    EXPECT_EQ(empty, (Bytes{0x04, 0x02, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(XlsWriter, LabelsAreEncodedToWindows1252BeforeTheyAreCut) {
    // 300 "é" are 600 UTF-8 bytes but 300 Windows-1252 bytes (0xE9); the label keeps 255 of them.
    std::string long_text;
    for (int i = 0; i < 300; ++i) long_text += "\xC3\xA9";
    XlsBytes out;
    xls_write_label(out, long_text, 0, 0);
    ASSERT_EQ(out.size(), 12u + 255u);
    EXPECT_EQ(out[2] | (out[3] << 8), 255 + 8);
    EXPECT_EQ(out[10] | (out[11] << 8), 255);
    EXPECT_EQ(Bytes(out.begin() + 12, out.end()), Bytes(255, 0xE9));

    // A character with no Windows-1252 form becomes "?"; the euro sign is 0x80.
    XlsBytes mixed;
    xls_write_label(mixed, "\xE2\x82\xAC\xE4\xB8\xAD", 0, 0);  // "€中"
    EXPECT_EQ(Bytes(mixed.begin() + 12, mixed.end()), (Bytes{0x80, '?'}));

    // A stored (Windows-1252) text goes in as it is.
    XlsBytes stored;
    xls_write_label_1252(stored, "M\xFCller", 0, 0);
    EXPECT_EQ(Bytes(stored.begin() + 12, stored.end()), (Bytes{'M', 0xFC, 'l', 'l', 'e', 'r'}));
}

TEST(XlsReader, ReadsBackCellsAndReportsDamage) {
    XlsBytes out;
    xls_write_bof(out);
    xls_write_label_1252(out, "Name", 0, 0);
    xls_write_number(out, 3, 5, -0.25);
    xls_write_eof(out);
    const XlsSheet sheet = read_xls_sheet(out);
    EXPECT_TRUE(sheet.has_bof);
    EXPECT_TRUE(sheet.has_eof);
    EXPECT_TRUE(sheet.error.empty());
    ASSERT_EQ(sheet.cells.size(), 2u);
    EXPECT_EQ(sheet.cells[0].text, "Name");
    EXPECT_TRUE(sheet.cells[1].is_number);
    EXPECT_EQ(sheet.cells[1].row, 5);
    EXPECT_EQ(sheet.cells[1].column, 3);
    EXPECT_EQ(sheet.cells[1].number, -0.25);

    // Cut inside the number record: the label is read, the damage is named, no end record.
    XlsBytes cut(out.begin(), out.begin() + 12 + 16 + 10);
    const XlsSheet damaged = read_xls_sheet(cut);
    EXPECT_EQ(damaged.cells.size(), 1u);
    EXPECT_FALSE(damaged.has_eof);
    EXPECT_NE(damaged.error.find("past the end"), std::string::npos);

    // A label whose length field claims more than its record holds.
    XlsBytes lying;
    xls_write_label_1252(lying, "ab", 0, 0);
    lying[10] = 200;
    EXPECT_FALSE(read_xls_sheet(lying).error.empty());
}

}  // namespace
}  // namespace spiro::patients
