#pragma once
// "Morris": linear adult equations in height (m) and age with constant-offset limits, from 20 years on.
// FVC and FIVC get an upper limit as well; FEV1, FEV1/FVC and FEF25-75 only a lower limit.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_morris;

}  // namespace spiro::predicted
