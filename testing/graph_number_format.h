#pragma once
// Number texts of the main graph's tables (best-tests values, repeatability rows, cursor readout, times):
// fixed-width texts whose decimal points line up in the graph's proportional font.
#include <string>

namespace spiro::testing {

// Two decimals (at most 15 significant digits), padded by pad_pairs_to_decimal_point: 1.23 gets 4 leading
// blanks, 12.34 gets 2, 123.45 none, -1.50 gets 2, a text without a separator ("INF") 8.
std::string format_fixed2(double value);

// The same with one decimal.
std::string format_fixed1(double value);

// The value rounded to a whole number, halves away from zero, then padded by its length (sign included):
// 2 blanks for 3 characters, 4 for 2, 6 for 1.
std::string format_int(double value);

}  // namespace spiro::testing
