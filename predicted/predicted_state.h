#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Predicted normals and interpretation: the norm block, GLI working block, interpretation lines.
#include "predicted/norm_block.h"

namespace spiro::predicted {

struct PredictedState {
    NormBlock norm;  // the predicted-normal block of the patient on screen
};

}  // namespace spiro::predicted
