#pragma once
// Completion of an equation-set name that was cut to the ten-character room of the consultation file.
//
// The consultation file keeps `reference` in a room of ten characters. Files of older writers stored the
// whole name with its full length ("African SANS451", 15 characters), which a reader clamps to ten. Such a
// cut name is made whole again from the catalogue of set names.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace spiro::core {

// Characters of the `reference` room of the consultation file.
inline constexpr std::size_t kReferenceRoom = 10;

// The names of the equation sets, as consultations and settings store them, in the order of the set
// catalogue (predicted/set_catalogue.cpp), whose rows carry the same names.
std::span<const std::string_view> reference_set_names();

// A name of exactly kReferenceRoom characters that is not itself a catalogue name becomes the one catalogue
// name that starts with it; any other name (shorter, longer, a catalogue name, or a prefix of no name or of
// several names) is returned as it is.
std::string complete_reference_name(std::string_view stored_name);

}  // namespace spiro::core
