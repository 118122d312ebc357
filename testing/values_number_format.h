#pragma once
// Number texts of the values window's table, and the pre-to-post change of its "P P" column.
#include <optional>
#include <string>

namespace spiro::testing {

// Two decimals (at most 15 significant digits), prefixed by the value as shown: 1 blank from 10 up to
// below 100, 3 blanks from 0 up to below 10, 2 blanks above -10 and below 0, otherwise none. The bands are
// taken on the rounded value, so a text always gets the padding of its own width (9.999 shows as " 10.00",
// -0.001 as "   0.00").
std::string format_value2(double value);

// One decimal (at most 15 significant digits), padded by pad_pairs_to_decimal_point.
std::string format_value1(double value);

// The value rounded to a whole number, halves away from zero (12.5 gives 13, -12.7 gives -13), padded by its
// length with the sign counted: 2 blanks for 3 characters, 4 for 2, 6 for 1.
std::string format_value0(double value);

// The change from `pre` to `post` in percent of `pre`, (post - pre) / pre x 100; none when `pre` is 0 or the
// result is not finite (the cell then stays empty).
std::optional<double> percent_change(double pre, double post);

// `text` with " *" appended when `value` lies below its lower limit of normal.
std::string mark_below_lln(const std::string& text, double value, double lln);

}  // namespace spiro::testing
