#pragma once
// The ECCS and ERS family: five set names ("ECCS", "ERS93", "ECCS-12", "ECCS-10", "ERS93-12"), each with a
// routine for patients under 18 and one for adults. Height in metres.
//  - Adults: linear equations in height and age with constant-offset limits; the "-12" and "-10" names scale
//    the predicted values by 0.88 and 0.90 and take the limits from the scaled values.
//  - "ECCS" children: exponential equations with log-normal limits.
//  - "ERS93" children, and the children of the scaled names: a power law of height, scaled likewise.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_eccs_adult;
extern const SetRoutine pred_ers93_adult;
extern const SetRoutine pred_eccs12_adult;
extern const SetRoutine pred_eccs10_adult;
extern const SetRoutine pred_ers92_12_adult;

extern const SetRoutine pred_eccs_child;
extern const SetRoutine pred_ers93_child;
extern const SetRoutine pred_eccs12_child;
extern const SetRoutine pred_eccs10_child;
extern const SetRoutine pred_ers92_12_child;

}  // namespace spiro::predicted
