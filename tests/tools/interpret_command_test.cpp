// spirotool interpret: the six interpretation lines for a set, an age, a height and the trial values.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

int spirotool_interpret(const std::vector<std::string>&, std::ostream&, std::ostream&);

namespace {

const std::string kLowVc = "Low vital capacity, perhaps due to restriction of lung volumes";
const std::string kPositive = "Positive Bronchodilator Response: (FVC and/or FEV1 improved>=12% and>=200ml";

TEST(InterpretTool, PrintsSixLinesForAKnownSet) {
    std::ostringstream out, err;
    // ECCS adult man, 40 years, 175 cm: predicted FVC well above 2.0 L, so FVC 2.0 with FEV1% 85 is
    // restrictive.
    ASSERT_EQ(spirotool_interpret({"--set", "ECCS", "--sex", "M", "--age", "40", "--height", "175", "--fvc",
                                   "2.0", "--fev1", "1.7", "--post-fvc", "2.5", "--post-fev1", "2.0"},
                                  out, err),
              0)
        << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("Restrictive abnormality"), std::string::npos) << text;
    // Restriction fills lines 1 to 4; the response written on line 6 moves up into the gap on line 5.
    EXPECT_NE(text.find("line4=" + kLowVc + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("line5=" + kPositive + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("line6=\n"), std::string::npos);
}

std::string interpret_tool(std::vector<std::string> args) {
    std::ostringstream out, err;
    EXPECT_EQ(spirotool_interpret(args, out, err), 0) << err.str();
    return out.str();
}

TEST(InterpretTool, NoVerdictWithoutATrialOrWithoutAWeightForSchoenberg) {
    const std::string no_trial =
        "No normal, obstructive or restrictive verdict: the test has no expiratory trial";
    const std::string no_limits =
        "No normal, obstructive or restrictive verdict: the equation set gives no lower limit for FVC or "
        "FEV1%";
    const std::string empty_rest = "line2=\nline3=\nline4=\nline5=\nline6=\n";
    EXPECT_EQ(interpret_tool({"--set", "ECCS", "--sex", "M", "--age", "40", "--height", "175", "--fvc", "0",
                              "--fev1", "0"}),
              "line1=" + no_trial + "\n" + empty_rest);
    // Schoenberg without a weight gives no limits (a weight of 0 would otherwise be 0.1 kg and an FVC limit
    // near 0 L, calling any trial normal); with a weight the same trial gets a verdict.
    const std::vector<std::string> schoenberg = {"--set",    "Schoenberg", "--sex", "M",   "--age",  "40",
                                                 "--height", "175",        "--fvc", "1.0", "--fev1", "0.8"};
    auto weighed = schoenberg;
    weighed.insert(weighed.end(), {"--weight", "0"});
    EXPECT_EQ(interpret_tool(weighed), "line1=" + no_limits + "\n" + empty_rest);
    weighed.back() = "75";
    EXPECT_NE(interpret_tool(weighed).find("Restrictive abnormality"), std::string::npos);
}

}  // namespace
