#pragma once
// "Lindall": the MVV prediction in L/min from height (cm) and age, with its band: 56.8 % below and above the
// prediction for men, 21 % for women. Every MVV consultation uses it whatever set is chosen, and the callers
// that want the MVV prediction alone fill the inputs and run it directly. It writes nothing else.
#include "predicted/set_routine.h"

namespace spiro::predicted {

extern const SetRoutine pred_lindall;

}  // namespace spiro::predicted
