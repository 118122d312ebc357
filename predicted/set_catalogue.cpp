/*
 * Chooses and runs one predicted-value equation set from a set name and the patient's age. The
 * kCatalogue table holds one row per set, with a routine pointer for under-18 and one for adult
 * patients. find_set locates the row by name, routine_for_age picks that row's routine for the
 * age, and run_named_set chains the two and then calls the routine on the norm block. Some rows
 * share one routine for both ages, and some leave an age group empty (Crapo and Morris for
 * children, Polgar79 for adults).
 */
#include "predicted/set_catalogue.h"

#include "predicted/african_sans451.h"
#include "predicted/crapo.h"
#include "predicted/eccs_ers.h"
#include "predicted/hsu.h"
#include "predicted/knudson.h"
#include "predicted/lindall.h"
#include "predicted/morris.h"
#include "predicted/nhanes3.h"
#include "predicted/polgar.h"
#include "predicted/rosenthal.h"
#include "predicted/schoenberg.h"

namespace spiro::predicted {

namespace {

// Rows in the order of the reference catalogue: "ECCS", "ERS93", "ECCS-12", "ECCS-10", "ERS93-12",
// "NHANES III", "Schoenberg", "Knudson", "HSU", "Lindall", "Polgar71", "Polgar79", "Rosenthal",
// "African SANS451", "Crapo", "Morris". A set without a routine for an age group has nullptr there.
constexpr SetCatalogueEntry kCatalogue[] = {
    {"ECCS", &pred_eccs_child, &pred_eccs_adult},
    {"ERS93", &pred_ers93_child, &pred_ers93_adult},
    {"ECCS-12", &pred_eccs12_child, &pred_eccs12_adult},
    {"ECCS-10", &pred_eccs10_child, &pred_eccs10_adult},
    {"ERS93-12", &pred_ers92_12_child, &pred_ers92_12_adult},
    {"NHANES III", &pred_nhanes3, &pred_nhanes3},
    {"Schoenberg", &pred_schoenberg, &pred_schoenberg},
    {"Knudson", &pred_knudson, &pred_knudson},
    {"HSU", &pred_hsu, &pred_hsu},
    {"Lindall", &pred_lindall, &pred_lindall},
    {"Polgar71", &pred_polgar71, &pred_polgar71},
    {"Polgar79", &pred_polgar79, nullptr},
    {"Rosenthal", &pred_rosenthal, &pred_rosenthal},
    {"African SANS451", &pred_african_sans451, &pred_african_sans451},
    {"Crapo", nullptr, &pred_crapo},
    {"Morris", nullptr, &pred_morris},
};

}  // namespace

// The span covers the whole table in its declared order; callers may pass a different span to
// find_set and run_named_set instead.
std::span<const SetCatalogueEntry> set_catalogue() {
    return kCatalogue;
}

// Linear search with an exact, case-sensitive whole-string comparison; the first matching row
// wins, so a repeated name would always resolve to its earlier row.
const SetCatalogueEntry* find_set(std::string_view set_name, std::span<const SetCatalogueEntry> catalogue) {
    for (const SetCatalogueEntry& entry : catalogue) {
        if (entry.set_name == set_name) return &entry;
    }
    return nullptr;
}

const SetRoutine* routine_for_age(const SetCatalogueEntry& entry, std::int32_t age_years) {
    // Age 17 takes under_18 and age 18 takes adult; any age below 18, negative included, takes
    // under_18, and either pointer may be nullptr.
    return age_years < kAdultAge ? entry.under_18 : entry.adult;
}

const SetRoutine* run_named_set(NormBlock& norm, std::string_view set_name,
                                std::span<const SetCatalogueEntry> catalogue) {
    // An unknown name returns here before the block is read or written.
    const SetCatalogueEntry* entry = find_set(set_name, catalogue);
    if (!entry) return nullptr;
    // The choice uses the input age norm_age_years; the routine copies it into the working age
    // only when it runs.
    const SetRoutine* routine = routine_for_age(*entry, norm.norm_age_years);
    // With no routine for the age (for example "Crapo" at 12) nothing runs and nullptr is
    // returned, leaving earlier cleared results in place.
    if (routine) (*routine)(norm);
    return routine;
}

}  // namespace spiro::predicted
