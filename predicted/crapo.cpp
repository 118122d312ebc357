#include "predicted/crapo.h"

#include "predicted/offset_equations.h"

namespace spiro::predicted {

namespace {

// {height, age, constant, offset} for men, then for women. FIVC uses the FVC equations.
// clang-format off
constexpr OffsetEquationRow kCrapoRows[] = {
    {kFvc,     true,  {6.00, -0.0214, -4.65, 1.115},  {4.91, -0.0216, -3.59, 0.676}},
    {kFivc,    true,  {6.00, -0.0214, -4.65, 1.115},  {4.91, -0.0216, -3.59, 0.676}},
    {kFev1,    false, {4.14, -0.0244, -2.19, 0.84},   {3.42, -0.0255, -1.578, 0.561}},
    {kFev3,    false, {5.35, -0.0271, -3.512, 1.02},  {4.42, -0.0257, -2.745, 0.62}},
    {kFev1Pct, false, {-13, -0.152, 110.49, 8.28},    {-20.2, -0.252, 126.58, 9.06}},
    {kFef2575, false, {2.04, -0.038, 2.133, 1.67},    {1.54, -0.046, 2.683, 1.36}},
};
// clang-format on

void crapo_equations(NormBlock& n) {
    if (n.norm_age < kAdultAge) return;
    write_offset_equations(n, kCrapoRows);
}

}  // namespace

constinit const SetRoutine pred_crapo{"pred_crapo", 18, 120, 0, HeightUnit::metres, &crapo_equations};

}  // namespace spiro::predicted
