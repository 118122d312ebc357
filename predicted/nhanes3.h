#pragma once
// "NHANES III": quadratic in age and in height squared (height in cm), by sex, by ethnic group (Caucasian,
// African, Mexican/Hispanic) and by age band; the lower limit differs from the predicted value only in the
// height coefficient. The only set that fills FEV6 and FEV1/FEV6. Asian patients get no values.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_nhanes3;

}  // namespace spiro::predicted
