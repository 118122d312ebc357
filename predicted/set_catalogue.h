#pragma once
// The catalogue of equation sets: a set name (the consultation's `reference`) and the patient's age choose
// the routine that runs. Names are compared as whole strings, case-sensitively; a name not in the catalogue
// runs no set. Below 18 years the under-18 routine runs, from 18 on the adult routine; a missing routine
// means the name computes nothing in that age group.
//
// A new set adds its row to the table in set_catalogue.cpp and its routines in files of its own.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "predicted/norm_block.h"
#include "predicted/set_routine.h"

namespace spiro::predicted {

struct SetCatalogueEntry {
    std::string_view set_name;
    const SetRoutine* under_18 = nullptr;  // nullptr: nothing below 18 years
    const SetRoutine* adult = nullptr;     // nullptr: nothing from 18 years on
};

// The sets the system knows, in the order of the reference documentation.
std::span<const SetCatalogueEntry> set_catalogue();

// The names offered by the settings and patient windows, in their order. The other catalogue names arrive
// only as names stored in a consultation or imported from the practice system.
inline constexpr std::array<std::string_view, 14> kSelectableSetNames = {
    "ECCS",     "NHANES III", "Knudson", "HSU",      "Crapo",     "Morris",  "Polgar71",
    "Polgar79", "ECCS-12",    "ERS93",   "ERS93-12", "Rosenthal", "ECCS-10", "African SANS451"};

// The catalogue row of a set name, or nullptr when the name is not known.
const SetCatalogueEntry* find_set(std::string_view set_name,
                                  std::span<const SetCatalogueEntry> catalogue = set_catalogue());

// The routine of a row for an age in whole years, or nullptr when the row has none for that age.
const SetRoutine* routine_for_age(const SetCatalogueEntry& entry, std::int32_t age_years);

// Runs the routine that the set name and `norm_age_years` choose, and returns it; returns nullptr, leaving
// the block untouched, when the name is unknown or has no routine for the age. The caller clears the results
// first (clear_predicted_values) so that what the set does not provide reads 0.
const SetRoutine* run_named_set(NormBlock& norm, std::string_view set_name,
                                std::span<const SetCatalogueEntry> catalogue = set_catalogue());

}  // namespace spiro::predicted
