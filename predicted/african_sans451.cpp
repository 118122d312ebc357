#include "predicted/african_sans451.h"

#include "predicted/offset_equations.h"

namespace spiro::predicted {

namespace {

// {height, age, constant, offset} for men, then for women; both parameters get both limits.
constexpr OffsetEquationRow kRows[] = {
    {kFev1, true, {2.9, -0.027, -0.54, 0.75}, {3.4, -0.028, -1.87, 0.64}},
    {kFvc, true, {4.8, -0.024, -3.08, 0.89}, {4.5, -0.023, -3.04, 0.67}},
};

void african_sans451_equations(NormBlock& n) {
    if (n.norm_ethnic != kEthnicAfrican || n.norm_age <= kAdultAge) return;
    write_offset_equations(n, kRows);
}

}  // namespace

constinit const SetRoutine pred_african_sans451{"pred_african_sans451",    18, 120, 0, HeightUnit::metres,
                                                &african_sans451_equations};

}  // namespace spiro::predicted
