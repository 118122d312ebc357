#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Predicted normals and interpretation: the norm block, GLI working block, interpretation lines.

namespace spiro::predicted {

struct PredictedState {};

}  // namespace spiro::predicted
