#pragma once
// Linear adult equations with constant-offset limits, the form of "Morris", "Crapo" and
// "African SANS451": predicted = height × H + age × A + constant, lower limit predicted − offset and, for the
// parameters that have one, upper limit predicted + offset. H in metres, A in years.
#include <span>

#include "predicted/norm_block.h"
#include "predicted/norm_parameters.h"

namespace spiro::predicted {

struct OffsetEquation {
    double height, age, constant, offset;
};

struct OffsetEquationRow {
    ParameterFields fields;
    bool writes_upper;  // false: only the predicted value and the lower limit
    OffsetEquation men, women;
};

// Writes every row for the block's sex code from its working height and age; a sex code other than male or
// female writes nothing.
void write_offset_equations(NormBlock& norm, std::span<const OffsetEquationRow> rows);

}  // namespace spiro::predicted
