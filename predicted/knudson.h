#pragma once
// "Knudson": linear equations in height (cm) and age, in age bands by sex, with each lower limit a fixed
// fraction of the predicted value that depends on its own age band.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_knudson;

}  // namespace spiro::predicted
