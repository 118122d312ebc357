/*
 * Turns table values into padded fixed-point texts and computes the pre-to-post percentage change.
 * The padding is chosen from the number the text shows after rounding, not from the raw value.
 */
#include "testing/values_number_format.h"

#include <charconv>
#include <cmath>

#include "core/decimal_compare.h"
#include "core/number_text.h"
#include "testing/aligned_number_text.h"

namespace spiro::testing {

namespace {

constexpr int kValuesSignificantDigits = 15;

// The number a fixed-point text shows; the value itself for the texts of values that are not finite.
double shown_value(const std::string& text, double value) {
    if (!std::isfinite(value)) return value;
    double shown = value;
    // from_chars leaves `shown` unchanged when it cannot parse the text, so the raw value is the
    // fallback. For example, "10.00" from 9.999 parses back as 10 and gets 1 blank.
    std::from_chars(text.data(), text.data() + text.size(), shown);
    return shown;
}

}  // namespace

std::string format_value2(double value) {
    const std::string text = core::format_fixed(value, kValuesSignificantDigits, 2);
    const double shown = shown_value(text, value);
    std::size_t blanks = 0;
    if (shown >= 10 && shown < 100) {
        blanks = 1;
    } else if (shown >= 0 && shown < 10) {
        blanks = 3;
    } else if (shown > -10 && shown < 0) {
        blanks = 2;
    }
    return std::string(blanks, ' ') + text;
}

std::string format_value1(double value) {
    return pad_pairs_to_decimal_point(core::format_fixed(value, kValuesSignificantDigits, 1));
}

std::string format_value0(double value) {
    return pad_integer_text(rounded_integer_text(value));
}

std::optional<double> percent_change(double pre, double post) {
    // A zero pre gives no change. The finite check also catches an overflow to infinity from a
    // tiny pre.
    if (pre == 0) return std::nullopt;
    const double change = (post - pre) / pre * 100;
    if (!std::isfinite(change)) return std::nullopt;
    return change;
}

std::string mark_below_lln(const std::string& text, double value, double lln) {
    return core::decimal_less(value, lln) ? text + " *" : text;
}

}  // namespace spiro::testing
