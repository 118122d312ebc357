#pragma once
// Names of the predicted-normal equation sets as a consultation stores them in its `reference` field, and the
// completion of a name that was cut to the field's ten-character room.
//
// The consultation file keeps `reference` in a room of ten characters. Files of older writers stored the
// whole name with its full length ("African SANS451", 15 characters), which a reader clamps to ten. Such a
// cut name is made whole again from the catalogue of set names.
#include <array>
#include <string>
#include <string_view>

namespace spiro::core {

// Every set name a consultation can carry, compared as whole, case-sensitive strings.
inline constexpr std::array<std::string_view, 16> kEquationSetNames = {
    "ECCS", "ERS93",   "ECCS-12",  "ECCS-10",  "ERS93-12",  "NHANES III",      "Schoenberg", "Knudson",
    "HSU",  "Lindall", "Polgar71", "Polgar79", "Rosenthal", "African SANS451", "Crapo",      "Morris"};

// Characters of the `reference` room of the consultation file.
inline constexpr std::size_t kReferenceRoom = 10;

// A name of exactly kReferenceRoom characters that is not itself a set name becomes the one set name that
// starts with it; any other name (shorter, longer, a set name, or a prefix of no name or of several names)
// is returned as it is.
std::string complete_reference_name(std::string_view stored_name);

}  // namespace spiro::core
