#pragma once
// The two Polgar sets for children, heights in cm, no age test inside the routines and no ethnic branches:
//  - "Polgar71": FVC and FEV1 as power laws of height, the flows and MVV linear in height; boys and girls
//    differ only in FVC. The one set besides "Lindall" with an MVV prediction.
//  - "Polgar79": FVC as a power law, FEF25-75 and PEF linear in height; no FEV1. The catalogue runs it only
//    for patients under 18.
// Lower limits are the predicted value times a factor squared: 0.87 for volumes, 0.82 for PEF and PIF, 0.74
// for FEF25-75.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_polgar71;
extern const SetRoutine pred_polgar79;

}  // namespace spiro::predicted
