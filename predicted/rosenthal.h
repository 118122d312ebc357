#pragma once
// "Rosenthal": FVC, FEV1 and PEF linear in height (cm), with one equation below a height threshold (164 cm
// for boys, 154 cm for girls) and another from the threshold on. No age test and no limits.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_rosenthal;

}  // namespace spiro::predicted
