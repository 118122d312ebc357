/*
 * Renders the graph's numbers through core formatting (15 significant digits, one or two decimals,
 * or a rounded integer text) and then pads them so decimal points line up.
 */
#include "testing/graph_number_format.h"

#include "core/number_text.h"
#include "testing/aligned_number_text.h"

namespace spiro::testing {

namespace {
constexpr int kGraphSignificantDigits = 15;
}

std::string format_fixed2(double value) {
    return pad_pairs_to_decimal_point(core::format_fixed(value, kGraphSignificantDigits, 2));
}

std::string format_fixed1(double value) {
    return pad_pairs_to_decimal_point(core::format_fixed(value, kGraphSignificantDigits, 1));
}

std::string format_int(double value) {
    return pad_integer_text(rounded_integer_text(value));
}

}  // namespace spiro::testing
