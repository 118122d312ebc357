#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace spiro::core {

namespace {

// A decimal number d0.d1d2... × 10^exponent with its digits as characters (no leading zero unless zero).
struct Decimal {
    bool negative = false;
    std::string digits;  // empty means zero
    int exponent = 0;
};

// |value| as 41 significant decimal digits (enough to decide every tie of a double exactly) and the
// exponent of the first.
struct ExactDigits {
    bool negative = false;
    std::string all;
    int exponent = 0;
};

ExactDigits exact_digits(double value) {
    ExactDigits e;
    e.negative = std::signbit(value);
    if (value == 0) return e;
    // "d.dddd...e+XX" in the C locale; the digits are those printf's "%.40e" writes.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 40);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e_at = text.find('e');
    for (char c : text.substr(0, e_at)) {
        if (c >= '0' && c <= '9') e.all += c;
    }
    std::from_chars(text.data() + e_at + (text[e_at + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    e.exponent);
    return e;
}

// Rounds the exact digits to at most `max_significant` digits and, when max_decimals >= 0, to at most
// that many decimals; halves away from zero.
Decimal round_decimal(const ExactDigits& exact, int max_significant, int max_decimals) {
    Decimal d;
    d.negative = exact.negative;
    if (exact.all.empty()) return d;
    const std::string& all = exact.all;
    const int exponent = exact.exponent;

    int keep = max_significant;
    if (max_decimals >= 0) keep = std::min(keep, exponent + 1 + max_decimals);
    if (keep < 0) return Decimal{d.negative, "", 0};

    std::string kept = all.substr(0, static_cast<std::size_t>(keep));
    int new_exponent = exponent;
    if (all[static_cast<std::size_t>(keep)] >= '5') {
        int i = keep - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++kept[static_cast<std::size_t>(i)];
        } else {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++new_exponent;
            if (kept.empty()) kept = "1";
        }
    }
    while (!kept.empty() && kept.back() == '0') kept.pop_back();
    if (kept.empty()) return Decimal{d.negative, "", 0};
    d.digits = kept;
    d.exponent = new_exponent;
    return d;
}

std::string special_text(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

std::string exponent_text(const Decimal& d) {
    std::string text = d.negative ? "-" : "";
    text += d.digits[0];
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    return text + "E" + std::to_string(d.exponent);
}

// Writes d in positional form with at least `min_decimals` decimals.
std::string positional_text(const Decimal& d, int min_decimals) {
    std::string integer_part, fraction;
    if (d.digits.empty()) {
        integer_part = "0";
    } else if (d.exponent >= 0) {
        const auto int_len = static_cast<std::size_t>(d.exponent + 1);
        integer_part = d.digits.substr(0, std::min(int_len, d.digits.size()));
        integer_part.append(int_len - integer_part.size(), '0');
        if (d.digits.size() > int_len) fraction = d.digits.substr(int_len);
    } else {
        integer_part = "0";
        fraction = std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    }
    if (static_cast<int>(fraction.size()) < min_decimals)
        fraction.append(min_decimals - fraction.size(), '0');
    std::string text = (d.negative && !d.digits.empty()) ? "-" : "";
    text += integer_part;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

}  // namespace

std::string format_general(double value) {
    if (!std::isfinite(value)) return special_text(value);
    const Decimal d = round_decimal(exact_digits(value), 15, -1);
    if (d.digits.empty()) return "0";
    if (d.exponent >= 15 || d.exponent < -5) return exponent_text(d);
    return positional_text(d, 0);
}

std::string format_fixed(double value, int precision, int decimals) {
    if (!std::isfinite(value)) return special_text(value);
    const ExactDigits exact = exact_digits(value);
    const Decimal whole = round_decimal(exact, precision, -1);
    if (!whole.digits.empty() && whole.exponent + 1 > precision) return exponent_text(whole);
    return positional_text(round_decimal(exact, precision, decimals), decimals);
}

}  // namespace spiro::core
