#pragma once
// Building blocks of the number texts that the graph tables and the values window line up by padding with
// blanks instead of measuring text: in their proportional font a digit is as wide as two blanks. Every value
// is rounded to the nearest text of the exact double, halves away from zero; the separator is always ".".
#include <string>

namespace spiro::testing {

// Prefixes a number text with pairs of blanks so that its decimal point lines up with that of a one-digit
// number: with p the 1-based position of the last "." or "," (0 when there is none), 4 - p pairs when
// p <= 3. A leading minus sign counts as a character.
std::string pad_pairs_to_decimal_point(const std::string& text);

// The value rounded to a whole number, halves away from zero ("-3" for -2.5 and -2.7, "0" for -0.4),
// written in full; "INF", "-INF" or "NAN" for a value that is not finite.
std::string rounded_integer_text(double value);

// Prefixes a whole-number text by its length, a minus sign included: 2 blanks for 3 characters, 4 for 2,
// 6 for 1, none for longer texts.
std::string pad_integer_text(const std::string& text);

// Two decimals (at most 15 significant digits), prefixed by 3 - p single blanks when p, the 1-based position
// of the last "." or "," (0 when there is none), is 2 or less: the report's and the quality panel's columns,
// where a digit is as wide as one blank. 3.14159 gives " 3.14", 12.5 "12.50", "INF" gets 3 blanks.
std::string aligned_fixed2(double value);

// The same with four decimals: 0.5 gives " 0.5000".
std::string aligned_fixed4(double value);

}  // namespace spiro::testing
