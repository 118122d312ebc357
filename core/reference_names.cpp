/*
 * Holds the catalogue of equation-set names and makes a name cut to ten characters whole again by
 * finding the one catalogue name that begins with it.
 */
#include "core/reference_names.h"

#include <algorithm>

namespace spiro::core {

namespace {

constexpr std::string_view kReferenceSetNames[] = {
    "ECCS", "ERS93",   "ECCS-12",  "ECCS-10",  "ERS93-12",  "NHANES III",      "Schoenberg", "Knudson",
    "HSU",  "Lindall", "Polgar71", "Polgar79", "Rosenthal", "African SANS451", "Crapo",      "Morris",
};

}  // namespace

std::span<const std::string_view> reference_set_names() {
    return kReferenceSetNames;
}

std::string complete_reference_name(std::string_view stored_name) {
    const std::span<const std::string_view> names = reference_set_names();
    // Only a ten-character name that is not itself a catalogue name can be a cut one: "African SA"
    // becomes "African SANS451".
    if (stored_name.size() != kReferenceRoom || std::ranges::find(names, stored_name) != names.end())
        return std::string(stored_name);
    std::string_view completion;
    int matches = 0;
    for (const std::string_view name : names) {
        if (name.starts_with(stored_name)) {
            completion = name;
            ++matches;
        }
    }
    // With two or more matching names, the name is returned as stored.
    return matches == 1 ? std::string(completion) : std::string(stored_name);
}

}  // namespace spiro::core
