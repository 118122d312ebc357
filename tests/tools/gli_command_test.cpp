// spirotool gli: the five values of one GLI-2012 lookup, and a refusal outside the table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

int spirotool_gli(const std::vector<std::string>&, std::ostream&, std::ostream&);

namespace {

TEST(GliTool, PrintsTheFiveValues) {
    std::ostringstream out, err;
    ASSERT_EQ(spirotool_gli(
                  {"--key", "FEV1_Males", "--group", "1", "--age", "40", "--height", "175", "--value", "3.5"},
                  out, err),
              0);
    const std::string text = out.str();
    for (const char* name : {"gli_l=", "gli_m=", "gli_s=", "gli_lln=", "gli_z="}) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
    std::ostringstream out2, err2;
    EXPECT_NE(
        spirotool_gli({"--key", "FEV1_Males", "--age", "2", "--height", "175", "--value", "3.5"}, out2, err2),
        0);
}

}  // namespace
