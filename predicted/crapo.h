#pragma once
// "Crapo": linear adult equations in height (m) and age with constant-offset limits, from 18 years on; the
// only set besides NHANES III with an FEV3 prediction. FVC and FIVC get an upper limit as well; FEV1, FEV3,
// FEV1/FVC and FEF25-75 only a lower limit.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_crapo;

}  // namespace spiro::predicted
