// spirotool settings show FILE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "core/settings_test_support.h"

// The settings tool entry point: it takes the subcommand words, writes its report to out and
// messages to err, and returns an exit status, which these tests expect to be 0 on success, 1 for
// a file it cannot read and 2 for a bad command line.
int spirotool_settings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::core::settings_test {
namespace {

using SettingsToolTest = SettingsFolderTest;

TEST_F(SettingsToolTest, ShowPrintsEveryFieldAsNameValueLines) {
    const auto bytes = every_field_file();
    std::ostringstream out, err;
    ASSERT_EQ(spirotool_settings({"show", settings_path().string()}, out, err), 0) << err.str();
    const std::string text = out.str();
    // Each expected line is searched for anywhere in the output, so the order of fields is not
    // checked; the doctor and operator names carry non-ASCII letters that must come out as UTF-8
    // bytes.
    for (const char* line :
         {"file_size=5000\n", "layout=current\n", "pressure=740\n", "reference=NHANES III\n",
          "doctor=Dr. A. M\xC3\xBCller\n",  // shown as UTF-8
          "operator=Op\xC3\xA9rateur\n", "adjust_fef7585=106\n", "adjust_fev1_fev6=107\n",
          "fvc_adjust2=100\n", "decay_cutoff_time=0.5\n", "decay_cutoff_flow=0.025\n",
          "window_left=10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25\n",
          "import_flags=0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1\n", "cal_strokes=3\n",
          "insp_use_extrapolation=0\n", "colour_inverted=1\n", "second_reference=Knudson\n",
          "last_spirometer=Spiro Nine\n", "recalculate=100\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // One line per field: 67 of the record (48 single fields, 17 adjust percentages, 2 coefficient sets),
    // 10 of its companions, plus the file size and the layout.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 79);
}

TEST_F(SettingsToolTest, ShowKeepsAHostileTextOnItsOwnLine) {
    auto bytes = every_field_file();
    // A newline and a trailing backslash in the doctor text: printed raw, the newline would forge
    // a separate fvc_adjust2 line.
    const std::string doctor = "Dr\nfvc_adjust2=5\\";
    const std::int32_t length = static_cast<std::int32_t>(doctor.size());
    // Writes the text's length as a 4-byte int at byte 50, in host byte order, and the text itself
    // at byte 100, over what every_field_file put there.
    std::memcpy(&bytes[50], &length, 4);
    std::memcpy(&bytes[100], doctor.data(), doctor.size());
    // Cutting the file to 2500 bytes is what makes the tool report layout=older below.
    bytes.resize(2500);  // older layout
    write_settings(bytes);
    std::ostringstream out, err;
    ASSERT_EQ(spirotool_settings({"show", settings_path().string()}, out, err), 0);
    // The newline is printed as \x0A and the backslash as \x5C, so the whole value stays on the
    // doctor line and an escaped backslash cannot be confused with a literal one.
    EXPECT_NE(out.str().find("doctor=Dr\\x0Afvc_adjust2=5\\x5C\n"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("\nfvc_adjust2=5\n"), std::string::npos);
    EXPECT_NE(out.str().find("layout=older\n"), std::string::npos);
}

TEST_F(SettingsToolTest, ShowRefusesBadArgumentsAndMissingFiles) {
    std::ostringstream out, err;
    // The streams are shared by all three calls, so the final check shows that none of them
    // printed anything to standard output.
    EXPECT_EQ(spirotool_settings({"show"}, out, err), 2);
    EXPECT_EQ(spirotool_settings({"list", "x"}, out, err), 2);
    EXPECT_EQ(spirotool_settings({"show", (temp / "none.spi").string()}, out, err), 1);
    EXPECT_NE(err.str().find("none.spi"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace spiro::core::settings_test
