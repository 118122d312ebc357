// spirotool xls dump: the cells of a written spreadsheet, and a refusal of one without its end record.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "patients/xls_writer.h"
#include "support/temp_folder.h"

int spirotool_xls(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::patients {
namespace {

TEST(SpirotoolXls, DumpListsCellsAndFailsOnAFileWithoutItsEnd) {
    test::TempFolder folder;
    XlsBytes out;
    xls_write_sheet_start(out);
    // The dump prints each cell with the writer's two position arguments swapped: this label,
    // written with 1, 0, appears as "0,1=", and the number, written with 2, 5, appears as "5,2=".
    // The label is written in code page 1252, and the dump prints it in UTF-8.
    xls_write_label_1252(out, "M\xFCller", 1, 0);
    xls_write_number(out, 2, 5, 3.25);
    test::write_file_bytes(folder / "a.xls", std::vector<unsigned char>(out.begin(), out.end()));
    {
        std::ostringstream o, e;
        // With no end record, the cells are still printed, but the status is 1 and the error
        // stream names the missing record.
        EXPECT_EQ(spirotool_xls({"dump", (folder / "a.xls").string()}, o, e), 1);
        EXPECT_EQ(o.str(), "0,1=M\xC3\xBCller\n5,2=3.25\n");
        EXPECT_NE(e.str().find("no end-of-file record"), std::string::npos);
    }
    // The end record is appended to the same bytes and the file is rewritten, so the second dump
    // must succeed with an empty error stream.
    xls_write_eof(out);
    test::write_file_bytes(folder / "a.xls", std::vector<unsigned char>(out.begin(), out.end()));
    std::ostringstream o, e;
    EXPECT_EQ(spirotool_xls({"dump", (folder / "a.xls").string()}, o, e), 0);
    EXPECT_EQ(e.str(), "");
}

}  // namespace
}  // namespace spiro::patients
