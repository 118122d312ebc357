#pragma once
// Number texts of the report's columns. The report pads numbers on the left with blanks instead of measuring
// text, counting a digit as two blanks. Fixed texts are rounded from the exact double, halves away from zero,
// with at most 15 significant digits and "." as separator; infinite values give "INF" or "-INF", undefined
// ones "NAN". The two-decimal and four-decimal texts counted in single blanks are testing::aligned_fixed2 and
// testing::aligned_fixed4.
//
// These differ on purpose from the main graph's and the values window's formatters (the extra blank of
// pad_fixed2, the 0.001 rule of percent_change): keep them apart.
#include <string>

namespace spiro::report {

// The change from `pre` to `post` in percent of `pre`, each argument equal to 0 first replaced by 0.001:
// 0 to 0 gives 0 %, a positive value to 0 about -100 %.
double percent_change(double pre, double post);

// One decimal, padded by (4 - p) pairs of blanks when p, the 1-based position of the last "." or ",", is 3 or
// less: 7 gives "    7.0", "INF" gets 8 blanks.
std::string pad_fixed1(double value);

// Two decimals padded as pad_fixed1, then one more blank in front for a negative or undefined value: 1.5
// gives "    1.50", -1.5 "   -1.50", -12 " -12.00".
std::string pad_fixed2(double value);

// The value rounded to a whole number, halves away from zero, padded by its length with the sign counted:
// 2 blanks for 3 characters, 4 for 2, 6 for 1. 7.5 gives "      8", -5 and -2.7 give "    -5" and "    -3".
std::string pad_int(double value);

// Which of the padded texts a table column uses.
enum class PadFormat { fixed2, fixed1, whole };

// pad_fixed2, pad_fixed1 or pad_int of `value`.
std::string pad_number(double value, PadFormat format);

}  // namespace spiro::report
