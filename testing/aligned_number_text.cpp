/*
 * Pads number texts with blanks so that their decimal points line up in proportional fonts. Pairs
 * of blanks are used where a digit is two blanks wide, and single blanks where it is one. The
 * rounding and fixed-decimal formatting come from core::format_fixed or std::round, and the
 * padding counts characters up to the last "." or ",".
 */
#include "testing/aligned_number_text.h"

#include <cmath>
#include <cstdio>

#include "core/number_text.h"

namespace spiro::testing {

std::string pad_pairs_to_decimal_point(const std::string& text) {
    const auto separator = text.find_last_of(".,");
    const std::size_t p = separator == std::string::npos ? 0 : separator + 1;
    // "3.5" has p = 2 and gets 4 blanks, "12.5" has p = 3 and gets 2, and "-12.5" has p = 4 and is
    // returned unchanged. A text with no separator gets 8 blanks.
    if (p > 3) return text;
    return std::string(2 * (4 - p), ' ') + text;
}

std::string rounded_integer_text(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // std::round rounds halves away from zero and is exact for every double.
    const double whole = std::round(value);
    if (whole == 0) return "0";  // no "-0" for small negative values
    // 400 bytes holds the %.0f text of any finite double; the largest has 309 digits plus a sign.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    return buffer;
}

std::string pad_integer_text(const std::string& text) {
    switch (text.size()) {
        case 1:
            return "      " + text;
        case 2:
            return "    " + text;
        case 3:
            return "  " + text;
        default:
            return text;
    }
}

namespace {

constexpr int kSignificantDigits = 15;

std::string pad_single_blanks_to_decimal_point(const std::string& text) {
    const auto separator = text.find_last_of(".,");
    const std::size_t p = separator == std::string::npos ? 0 : separator + 1;
    // "-3.14" has p = 3 and is returned unchanged, while "3.14" has p = 2 and gets one blank.
    if (p > 2) return text;
    return std::string(3 - p, ' ') + text;
}

}  // namespace

std::string aligned_fixed2(double value) {
    return pad_single_blanks_to_decimal_point(core::format_fixed(value, kSignificantDigits, 2));
}

std::string aligned_fixed4(double value) {
    return pad_single_blanks_to_decimal_point(core::format_fixed(value, kSignificantDigits, 4));
}

}  // namespace spiro::testing
