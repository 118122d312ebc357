#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Calibration: working, reference and default coefficient sets, calibration switches.

#include <cstdint>

namespace spiro::calibration {

struct CalibrationState {
    // Straight continuation of the flow polynomials above their linear limit (kept in the settings file;
    // loading sets both from the one stored byte).
    std::uint8_t exp_use_extrapolation = 1;
    std::uint8_t insp_use_extrapolation = 1;
    std::int32_t cal_strokes = 0;  // strokes of the last calibration: 10 full, 3 quick (one byte in the file)
};

}  // namespace spiro::calibration
