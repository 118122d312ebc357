#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace spiro::core {
namespace {

TEST(FormatGeneral, ShortestTextWithinFifteenDigitsAndTheExponentSwitchPoints) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},                       // 0.1000000000000000055... to 15 digits
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},   // 15 integer digits: still positional
        {1e15, "1E15"},                            // 16 integer digits: exponent form
        {999999999999999.9, "1E15"},               // rounds up into exponent form
        {0.00001, "0.00001"},                      // the smallest positional value
        {0.0000099999, "9.9999E-6"},
        {2.42155393340212e-11, "2.42155393340212E-11"},
        {-1.5e20, "-1.5E20"},
        // Negative values switch at the same magnitudes as positive ones.
        {-123456789012345.0, "-123456789012345"},  // just inside the large switch point
        {-1e15, "-1E15"},                           // on it: exponent form
        {-999999999999999.9, "-1E15"},              // rounds up onto it
        {-0.00001, "-0.00001"},                     // just inside the small switch point
        {-0.0000099999, "-9.9999E-6"},              // just outside it
        {-2.42155393340212e-11, "-2.42155393340212E-11"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_general(c.value), c.expected) << c.value;
}

TEST(FormatFixed, RoundsToSignificantDigitsThenPadsDecimals) {
    struct Case {
        double value;
        int precision, decimals;
        const char* expected;
    } cases[] = {
        {123.456, 4, 2, "123.50"},    // the conventions' own example
        {3.4567, 5, 2, "3.46"},
        {1234.567, 5, 2, "1234.60"},
        {-7.5, 5, 2, "-7.50"},
        {0.125, 15, 2, "0.13"},       // an exact half rounds away from zero
        {-0.125, 15, 2, "-0.13"},
        {2.675, 15, 2, "2.67"},       // 2.67499999999999982236431605997495353221893310546875
        {0.0, 4, 2, "0.00"},
        {-0.001, 15, 2, "0.00"},      // no sign on a zero result
        {9.999, 4, 2, "10.00"},
        {12345.6, 4, 2, "1.235E4"},   // more integer digits than the precision
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_fixed(c.value, c.precision, c.decimals), c.expected) << c.value;
    }
}

}  // namespace
}  // namespace spiro::core
