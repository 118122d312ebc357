#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Calibration: working, reference and default coefficient sets, calibration switches.

namespace spiro::calibration {

struct CalibrationState {};

}  // namespace spiro::calibration
