#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Predicted normals and interpretation: the norm block, GLI working block, interpretation lines.
#include "predicted/gli_block.h"
#include "predicted/interpretation.h"
#include "predicted/norm_block.h"

namespace spiro::predicted {

struct PredictedState {
    NormBlock norm;                   // the predicted-normal block of the patient on screen
    gli_block gli;                    // the GLI-2012 working block
    InterpretationLines interp_lines; // the six automatic-interpretation lines
};

}  // namespace spiro::predicted
