#pragma once
// Number-to-text rules shared by every text the program writes. The decimal separator is always ".".
// Rounding is to the nearest value of the exact double, halves away from zero.
#include <string>

namespace spiro::core {

// General format: the shortest text that gives the value to 15 significant digits. Values of 1E15 and above,
// and below 0.00001 (but not zero), are written in exponent form "2.42155393340212E-11" (upper-case E, no
// "+", no padded exponent). Infinite values give "INF" / "-INF", undefined ones "NAN".
std::string format_general(double value);

// Fixed format: the value rounded to at most `precision` significant digits and at most `decimals` decimals,
// then written with exactly `decimals` decimals ("123.456" with precision 4 and 2 decimals gives "123.50").
// A value with more integer digits than `precision` is written in exponent form, as in format_general.
std::string format_fixed(double value, int precision, int decimals);

}  // namespace spiro::core
