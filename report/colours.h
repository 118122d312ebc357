#pragma once
// The report's colours by role, and the monochrome rule: with the print option "MonoChrome" every coloured
// text, pen and curve is black, except the tilt traces, the tilt warnings and the ">>" marks of the
// normal-range bars, which keep their colours (those drawers do not pass them through `ink`).
#include <cstdint>

#include "core/settings_record.h"
#include "report/display_list.h"

namespace spiro::report {

// A colour written as the platform's int32 with blue in the high, green in the middle and red in the low
// byte ($FF0000 is blue, $000080 maroon, $F0FFFF pale yellow).
constexpr Colour colour_from_bgr(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kBlue{0, 0, 255};        // pre-bronchodilator data
inline constexpr Colour kMaroon{128, 0, 0};      // post-bronchodilator data
inline constexpr Colour kLime{0, 255, 0};        // predicted curve, normal-range bar
inline constexpr Colour kGray{128, 128, 128};    // parts of a test outside the chosen curve
inline constexpr Colour kRed{255, 0, 0};         // tilt beyond 35 degrees, serial footer
inline constexpr Colour kYellow{255, 255, 0};    // selected consultation of the trend page
inline constexpr Colour kSilver{192, 192, 192};  // other consultations of the trend page
inline constexpr Colour kGreen{0, 128, 0};       // SVC label
inline constexpr Colour kNavy{0, 0, 128};        // header labels

// `colour`, or black when `monochrome` is 1.
constexpr Colour ink(Colour colour, std::uint8_t monochrome) {
    return monochrome == 1 ? kBlack : colour;
}

// The colour of a test's data: maroon for a post-bronchodilator test, blue otherwise; black in monochrome.
constexpr Colour test_colour(bool post, std::uint8_t monochrome) {
    return ink(post ? kMaroon : kBlue, monochrome);
}

// The graph grid colour: the print grid colour chosen in the settings, black in monochrome.
Colour grid_colour(const core::sett& settings);

}  // namespace spiro::report
