#pragma once
// "African SANS451": linear equations in height (m) and age for African adults, FEV1 and FVC with
// constant-offset lower and upper limits. Computes only for the African ethnic code and only above 18 years:
// an 18-year-old gets the set's range 18..120 but no values.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_african_sans451;

}  // namespace spiro::predicted
