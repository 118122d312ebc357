#pragma once
// Time zero of a forced expiration by back-extrapolation: the line through the steepest part of the volume
// rise before the peak, with that slope, crosses the start level at time zero. From it come the
// back-extrapolated volume, the time to peak flow, the forced expiratory time, the geometry of the slope
// line, and (unless switched off) FEV1, FEV3 and FEV6 measured from time zero.
#include <cstdint>

#include "core/consultation_store.h"

namespace spiro::testing {

// Where FEV values are measured from, as chosen on the diagnostics window (start-up value kNew).
enum class ExtrapolationMode : std::int32_t {
    kOriginal = 0,  // from time zero
    kOff = 1,       // from the segment start
    kNew = 2,       // from time zero
};

// The back-extrapolation of segment `curve_number` (1..curve_count) of test `test_number` (1..10), run after
// find_values on the same segment. Writes nothing when the peak is not strictly inside the segment, when
// the volume does not rise before the peak, or when the slope line never rises above the start level
// (which is always so for an inspiratory segment): there is no time zero then.
void back_extrapolate(core::ses& session, int test_number, int curve_number, ExtrapolationMode mode);

}  // namespace spiro::testing
