#pragma once
// Refit of the working set with n coefficients (1..8) from the stroke features of `calvals.txt`.
#include <filesystem>
#include <optional>
#include <string>

#include "calibration/calibration_state.h"

namespace spiro::calibration {

// Fits of 6 to 8 coefficients switch to the eight-feature layout first. The fit starts from the reference
// set; its result goes into the working set (for n below 5, c(n+1)..c5 become 0) and into the session
// calibration sets (c1..c5, or c1..cn above 5). Nothing is written to a file.
// On a read error or a refused fit the working set is left as it was and the message is returned.
std::optional<std::string> refit_calibration(const std::filesystem::path& data_folder, int coef_count,
                                             CalibrationState& state);

}  // namespace spiro::calibration
