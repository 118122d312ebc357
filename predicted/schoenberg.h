#pragma once
// "Schoenberg": eight groups of equations, one per sex, ethnic group (white or black) and age group (children
// are boys under 18 and girls under 15), mixing log-linear, squared and linear forms in height (cm), weight
// and age, with the body surface area in the inspiratory peak flow of white patients. Lower limits are 16.4 %
// below the predicted value (FEV1/FVC 13 points below) and upper limits the same distance above it. The only
// set that uses the weight and fills `norm_bsa`. Mexican/Hispanic and Asian patients match no group.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_schoenberg;

}  // namespace spiro::predicted
