#pragma once
// "HSU": power laws of height (cm) for children of 7 to 18 years inclusive, by sex and ethnic group (white,
// black, Mexican/Hispanic; Asian patients get nothing). Each lower limit is the predicted value times a
// group's factor squared.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_hsu;

}  // namespace spiro::predicted
