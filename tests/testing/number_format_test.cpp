// The number texts of the graph tables and of the values window. Expected texts are worked out by hand from
// the padding rules; rounding is to the nearest text of the exact double, halves away from zero (0.125 and
// 0.25 are exact binary halves; 2.675 is stored just below 2.675 and 99.95 just above 99.95).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "testing/graph_number_format.h"
#include "testing/values_number_format.h"

namespace spiro::testing {
namespace {

struct Case {
    double value;
    const char* text;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(GraphNumberFormat, FixedTwoDecimalsLineUpTheDecimalPoint) {
    const Case cases[] = {
        {0, "    0.00"},
        {1.23, "    1.23"},
        {12.34, "  12.34"},
        {123.45, "123.45"},
        {0.5, "    0.50"},
        {-1.5, "  -1.50"},    // the sign takes a digit's place
        {0.125, "    0.13"},  // exact halves go away from zero
        {-0.125, "  -0.13"},
        {2.675, "    2.67"},
        {-12.5, "-12.50"},
        {-0.001, "    0.00"},  // no "-0.00"
        {123456.789, "123456.79"},
        {1e20, "        1E20"},  // beyond 15 digits the exponent form has no separator: 8 blanks
        {kInf, "        INF"},
        {-kInf, "        -INF"},
        {kNan, "        NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_fixed2(c.value), c.text) << c.value;
}

TEST(GraphNumberFormat, FixedOneDecimal) {
    const Case cases[] = {
        {7, "    7.0"},   {0.25, "    0.3"}, {-0.25, "  -0.3"}, {12.25, "  12.3"},
        {99.95, "100.0"}, {-100, "-100.0"},  {0, "    0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_fixed1(c.value), c.text) << c.value;
}

TEST(GraphNumberFormat, IntegersRoundHalvesAwayFromZeroAndCountTheSign) {
    const Case cases[] = {
        {7.5, "      8"},
        {75, "    75"},
        {100, "  100"},
        {1000, "1000"},
        {99.5, "  100"},
        {0.4, "      0"},
        {-0.4, "      0"},  // no "-0"
        {-2.7, "    -3"},
        {-2.5, "    -3"},
        {-5, "    -5"},
        {-100, "-100"},
        {0.49999999999999994, "      0"},  // the largest double below 0.5: adding 0.5 first would give 1
        {1e20, "100000000000000000000"},
        {kInf, "  INF"},
        {kNan, "  NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_int(c.value), c.text) << c.value;
}

TEST(ValuesNumberFormat, TwoDecimalsPaddedByTheBandOfTheShownValue) {
    const Case
        cases[] =
            {
                {5, "   5.00"},     {0, "   0.00"},     {12.345, " 12.35"},  {123.4, "123.40"},
                {-5, "  -5.00"},    {-12.5, "-12.50"},  {0.125, "   0.13"},  {-0.125, "  -0.13"},
                {9.999, " 10.00"},  // shown as 10.00: padded as a two-digit number
                {99.999, "100.00"}, {-9.999, "-10.00"}, {-0.001, "   0.00"}, {1e20, "1E20"},
                {kInf, "INF"},      {kNan, "NAN"},
            };
    for (const Case& c : cases) EXPECT_EQ(format_value2(c.value), c.text) << c.value;
}

TEST(ValuesNumberFormat, OneDecimalAndWholeNumbers) {
    EXPECT_EQ(format_value1(7), "    7.0");
    EXPECT_EQ(format_value1(-7.25), "  -7.3");
    EXPECT_EQ(format_value1(123.45), "123.5");  // 123.45 is stored just above 123.45
    EXPECT_EQ(format_value0(12.5), "    13");
    EXPECT_EQ(format_value0(-12.7), "  -13");
    EXPECT_EQ(format_value0(-12.5), "  -13");
    EXPECT_EQ(format_value0(3), "      3");
}

TEST(ValuesNumberFormat, PercentChangeAndLowerLimitMark) {
    EXPECT_EQ(percent_change(2, 2.5), 25.0);  // (2.5 - 2) / 2 x 100
    EXPECT_EQ(percent_change(4, 3), -25.0);   // (3 - 4) / 4 x 100
    EXPECT_FALSE(percent_change(0, 1).has_value());
    EXPECT_FALSE(percent_change(kNan, 1).has_value());
    EXPECT_EQ(mark_below_lln("    1.2", 1.2, 1.5), "    1.2 *");
    EXPECT_EQ(mark_below_lln("    1.5", 1.5, 1.5), "    1.5");
    // A value at its limit in decimal litres is not below it: (19.33 - 14.83) / 30 is 0.14999999999999994
    // in binary and stands for 0.15 L; 0.1499 L is below.
    EXPECT_EQ(mark_below_lln("    0.15", (19.33 - 14.83) / 30, 0.15), "    0.15");
    EXPECT_EQ(mark_below_lln("    0.15", 0.1499, 0.15), "    0.15 *");
}

}  // namespace
}  // namespace spiro::testing
