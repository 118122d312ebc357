#include "report/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "testing/aligned_number_text.h"

namespace spiro::report {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::nan("");

struct Case {
    double value;
    std::string expected;
};

// Blanks counted out: B(n) is n blanks.
std::string B(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(ReportNumberFormat, PadFixed2PadsPairsToTheDecimalPointAndOneMoreForNegativeAndUndefined) {
    const Case cases[] = {
        {1.5, B(4) + "1.50"},                            // p = 2: two pairs
        {12.25, B(2) + "12.25"},                         // p = 3: one pair
        {123.4, "123.40"},                               // p = 4: none
        {1234.5, "1234.50"},                             // four integer digits: none
        {-1.5, B(3) + "-1.50"},                          // p = 3: one pair, then one blank for the sign
        {-12, B(1) + "-12.00"},                          // p = 4: only the blank for the sign
        {0.125, B(4) + "0.13"},                          // an exact half rounds away from zero
        {1.005, B(4) + "1.00"},                          // the double below 1.005 rounds down
        {-0.125, B(3) + "-0.13"}, {kInf, B(8) + "INF"},  // no separator: four pairs
        {-kInf, B(9) + "-INF"},                          // and one for the sign
        {kNan, B(9) + "NAN"},                            // and one for undefined
    };
    for (const auto& c : cases) EXPECT_EQ(pad_fixed2(c.value), c.expected) << c.value;
}

TEST(ReportNumberFormat, PadFixed1) {
    const Case cases[] = {
        {7, B(4) + "7.0"},      {0.05, B(4) + "0.1"},  // the double above 0.05 rounds up
        {-0.25, B(2) + "-0.3"},  // half away from zero; p = 3, no extra blank for the sign
        {99.95, "100.0"},        // the double above 99.95 carries into a fourth character
        {kInf, B(8) + "INF"},   {kNan, B(8) + "NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(pad_fixed1(c.value), c.expected) << c.value;
}

TEST(ReportNumberFormat, PadIntRoundsHalvesAwayFromZeroAndCountsTheSign) {
    const Case cases[] = {
        {7.5, B(6) + "8"},   {75, B(4) + "75"},  {100, B(2) + "100"},
        {1000, "1000"},      {-5, B(4) + "-5"},  {-2.7, B(4) + "-3"},  // not trunc(-2.7 + 0.5) = -2
        {-0.5, B(4) + "-1"}, {-0.4, B(6) + "0"},                       // no "-0"
        {-99.5, "-100"},                                               // four characters: no blanks
    };
    for (const auto& c : cases) EXPECT_EQ(pad_int(c.value), c.expected) << c.value;
}

TEST(ReportNumberFormat, Ali2AndAli4PadSingleBlanksUpToTheThirdCharacter) {
    const Case two[] = {
        {3.14159, B(1) + "3.14"},  // p = 2: one blank
        {12.5, "12.50"},           // p = 3: none
        {0.125, B(1) + "0.13"},   {-1.5, "-1.50"},        {1234.5, "1234.50"},
        {kInf, B(3) + "INF"},     {-kInf, B(3) + "-INF"}, {kNan, B(3) + "NAN"},
    };
    for (const auto& c : two) EXPECT_EQ(testing::aligned_fixed2(c.value), c.expected) << c.value;
    const Case four[] = {
        {0.5, B(1) + "0.5000"},
        {12.34567, "12.3457"},
        {0.00005, B(1) + "0.0001"},  // the double above 0.00005 rounds up
        {kNan, B(3) + "NAN"},
    };
    for (const auto& c : four) EXPECT_EQ(testing::aligned_fixed4(c.value), c.expected) << c.value;
}

TEST(ReportNumberFormat, PercentChangeReplacesZeroArgumentsByOneThousandth) {
    EXPECT_DOUBLE_EQ(percent_change(2, 3), 50);       // (3 - 2) / 2 x 100
    EXPECT_DOUBLE_EQ(percent_change(4, 3), -25);      // (3 - 4) / 4 x 100
    EXPECT_DOUBLE_EQ(percent_change(0, 0), 0);        // 0.001 to 0.001
    EXPECT_NEAR(percent_change(2, 0), -99.95, 1e-9);  // (0.001 - 2) / 2 x 100
    EXPECT_NEAR(percent_change(0, 1), 99900, 1e-6);   // (1 - 0.001) / 0.001 x 100
    EXPECT_TRUE(std::isfinite(percent_change(0, 5)));
}

}  // namespace
}  // namespace spiro::report
