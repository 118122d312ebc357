// spirotool import show FILE.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/temp_folder.h"

int spirotool_import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::patients {
namespace {

// The expected lines below show the conversions. The Windows-1252 byte FC comes out as UTF-8 C3
// BC, the Operator value broken by a line break inside its quotes prints empty, spaces inside
// quotes are kept, and a backslash prints as \x5C. Fields the file lacks print their defaults.
TEST(ImportTool, ShowPrintsTheThirtyOneValuesOneALine) {
    test::TempFolder folder;
    // Windows-1252 "ü" (FC) and a value with a line break inside its quotes split over two file lines.
    const std::string text =
        "\"Last Name\",\"M\xfcller\"\r\n\"Operator\",\"Ann\r\n\"Height\",\" 170 "
        "\"\r\n\"Medication\",\"a\\b\"\r\n";
    test::write_file_bytes(folder / "In File.txt", {text.begin(), text.end()});
    std::ostringstream out, err;
    ASSERT_EQ(spirotool_import({"show", (folder / "In File.txt").string()}, out, err), 0) << err.str();
    const std::string shown = out.str();
    for (const char* line : {"last_name=M\xc3\xbcller\n", "operator=\n", "height= 170 \n",
                             "medication=a\\x5Cb\n", "smoking_duration=0\n", "bronchodilator=none\n",
                             "bronch_hours_ago=0\n", "medical_service_number=\n", "id=\n"}) {
        EXPECT_NE(shown.find(line), std::string::npos) << line;
    }
    // All 31 fields are printed, one to a line, whether or not the file held them.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 31);

    std::ostringstream none_out, none_err;
    // A file that does not exist gives status 1 and an error naming the file.
    EXPECT_EQ(spirotool_import({"show", (folder / "missing.txt").string()}, none_out, none_err), 1);
    EXPECT_NE(none_err.str().find("missing.txt"), std::string::npos);
}

}  // namespace
}  // namespace spiro::patients
