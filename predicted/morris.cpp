#include "predicted/morris.h"

#include "predicted/offset_equations.h"

namespace spiro::predicted {

namespace {

constexpr double kMorrisFirstAge = 20;

// {height, age, constant, offset} for men, then for women. FIVC uses the FVC equations.
// clang-format off
constexpr OffsetEquationRow kMorrisRows[] = {
    {kFvc,     true,  {5.83, -0.025, -4.241, 1.21},    {4.52, -0.024, -2.852, 0.85}},
    {kFivc,    true,  {5.83, -0.025, -4.241, 1.21},    {4.52, -0.024, -2.852, 0.85}},
    {kFev1,    false, {3.62, -0.032, -1.26, 0.90},     {3.50, -0.025, -1.932, 0.77}},
    {kFev1Pct, false, {-12.28, -0.2422, 107.12, 12.77}, {-2.67, -0.1815, 88.7, 11.22}},
    {kFef2575, false, {1.85, -0.045, 2.513, 1.83},     {2.36, -0.030, 0.551, 1.31}},
};
// clang-format on

void morris_equations(NormBlock& n) {
    if (n.norm_age < kMorrisFirstAge) return;
    write_offset_equations(n, kMorrisRows);
}

}  // namespace

constinit const SetRoutine pred_morris{"pred_morris", 20, 120, 0, HeightUnit::metres, &morris_equations};

}  // namespace spiro::predicted
