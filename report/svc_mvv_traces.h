#pragma once
// The traces of the second-page layout (the second page of an FVC report, the only page of an SVC or MVV
// report): the volume trace of a best test's chosen trial and the cumulative expired volume of the whole
// test. Time runs per sample, so a 1000 Hz test is drawn three times wider than a 335 Hz one.
#include <cstdint>

#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// The trial's volume from its start (or its end, when the start lies after it) to the sample before its
// end, above the upper axis from the test's zero level; for an SVC report (`test_type` 1) from the lowest
// volume the trace draws instead, so that a slow expiration that follows a full inspiration rises from the
// axis, and also the "SVC" label beside the end, in green (black in monochrome). The pen is left at width
// 20.
void draw_volume_trace(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                       std::int32_t curve, Colour colour);

// The expired volume summed over the test from sample 480 on; inspiration leaves it level. A test of fewer
// than 484 samples, or a session without a sample rate, draws nothing but the pen's start.
void draw_cumulative_volume(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                            Colour colour);

}  // namespace spiro::report
