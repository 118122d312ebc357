#pragma once
// An equation-set routine: one of the named routines (`pred_eccs_adult`, `pred_nhanes3`, ...) that reads the
// inputs of the `norm` block and writes its outputs. Every routine follows the same contract, which
// SetRoutine runs so that the sets only supply their equations:
//   1. write the set description (age range, graph flag);
//   2. copy the inputs into the working copies, the height in metres for the sets that work in metres;
//   3. run the set's equations, which apply the set's own age test and then the male branch for sex code 0
//      or the female branch for 128 (any other code matches no branch);
//   4. the equations write only the fields of the parameters the set covers.
// A routine cannot fail: a division by zero gives infinity or not-a-number, as the floating-point defaults
// of the program do.
//
// Each set declares its routines in its own header as `extern const SetRoutine pred_...;` and defines them
// in its own source file; calling one is `pred_eccs_adult(norm)`.
#include <cstdint>
#include <string_view>

#include "predicted/norm_block.h"

namespace spiro::predicted {

// The age from which the adult routines compute and below which the under-18 routines do.
inline constexpr std::int32_t kAdultAge = 18;

enum class HeightUnit { centimetres, metres };

struct SetRoutine {
    std::string_view name;  // the routine's name, e.g. "pred_eccs_adult"
    std::int32_t age_min = 0;
    std::int32_t age_max = 0;
    std::uint8_t has_graph = 0;
    HeightUnit height_unit = HeightUnit::centimetres;
    // Run last, on the working copies of height, weight and age that operator() sets up first.
    void (*equations)(NormBlock& norm) = nullptr;

    void operator()(NormBlock& norm) const;
};

// The branch of a sex code: `men` for code 0, `women` for code 128, nullptr (no branch) for any other code.
template <class Equations>
const Equations* sex_branch(std::uint8_t sex_code, const Equations& men, const Equations& women) {
    if (sex_code == kSexMale) return &men;
    if (sex_code == kSexFemale) return &women;
    return nullptr;
}

}  // namespace spiro::predicted
