#pragma once
// Comparisons of clinical values with their thresholds. Volumes are stored in 1/30 L and flows in 1/15 L/s,
// so a value the screen shows as 0.15 L can be 0.15000000000000036 in binary (4.25 L - 4.10 L). Every
// threshold therefore compares the decimal quantities the values stand for: each side is rounded to a
// millionth of its unit first, far below anything shown or measured, so that 4.25 L - 4.10 L counts as
// exactly 0.15 L while 0.1499 and 0.1501 stay on their own sides of it.
#include <cmath>

namespace spiro::core {

// Steps per unit of a comparison: a millionth of the value's own unit (L, L/s, s, %).
inline constexpr double kDecimalSteps = 1e6;

// The value as a whole number of millionths of its unit (exact in a double up to 2^53 millionths). A value
// that is not a number stays one, so every comparison with it is false.
inline double in_millionths(double value) {
    return std::round(value * kDecimalSteps);
}

inline bool decimal_less(double a, double b) {
    return in_millionths(a) < in_millionths(b);
}
inline bool decimal_less_equal(double a, double b) {
    return in_millionths(a) <= in_millionths(b);
}
inline bool decimal_greater(double a, double b) {
    return in_millionths(a) > in_millionths(b);
}
inline bool decimal_greater_equal(double a, double b) {
    return in_millionths(a) >= in_millionths(b);
}

}  // namespace spiro::core
