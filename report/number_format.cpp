/*
 * Builds the padded number texts of the report's table columns from core::format_fixed and the
 * testing padders, and computes the change from a pre to a post value in percent.
 */
#include "report/number_format.h"

#include <cmath>

#include "core/number_text.h"
#include "testing/aligned_number_text.h"

namespace spiro::report {

namespace {
constexpr int kSignificantDigits = 15;
constexpr double kZeroReplacement = 0.001;  // keeps a change from or to 0 finite
}  // namespace

double percent_change(double pre, double post) {
    // Replacing a zero keeps the result finite, but it can be very large: a pre of 0 and a post of
    // 2 give (2 − 0.001) / 0.001 × 100 = 199900.
    if (pre == 0) pre = kZeroReplacement;
    if (post == 0) post = kZeroReplacement;
    return (post - pre) / pre * 100;
}

std::string pad_fixed1(double value) {
    return testing::pad_pairs_to_decimal_point(core::format_fixed(value, kSignificantDigits, 1));
}

std::string pad_fixed2(double value) {
    std::string text = testing::pad_pairs_to_decimal_point(core::format_fixed(value, kSignificantDigits, 2));
    // The extra blank is added after the padding, so a negative or undefined value takes one more
    // column than a positive one.
    if (value < 0 || std::isnan(value)) text.insert(0, 1, ' ');
    return text;
}

std::string pad_int(double value) {
    return testing::pad_integer_text(testing::rounded_integer_text(value));
}

std::string pad_number(double value, PadFormat format) {
    switch (format) {
        case PadFormat::fixed1:
            return pad_fixed1(value);
        case PadFormat::whole:
            return pad_int(value);
        case PadFormat::fixed2:
            // The fixed2 case, and any value outside the three named ones, falls through to
            // pad_fixed2 after the switch.
            break;
    }
    return pad_fixed2(value);
}

}  // namespace spiro::report
