#pragma once
// The flow-time inset below the flow-volume graph (the whole test as flow against time, the chosen trial in
// the test's colour and the rest grey) and, for tests recorded with motion channels, the tilt chart: the
// forward-back and left-right tilt along the chosen trial's volume in two strips at the top of the
// flow-volume graph, both tilts over the whole test in a box beside the inset, and one verdict per axis
// saying whether the tilt passed 35 degrees in either best test.
#include <cstdint>

#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// The flow-time inset of test `test` with its trial `curve` in `colour` (black in monochrome).
void draw_flow_time_inset(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                          std::int32_t curve, Colour colour);

// The largest absolute forward-back and left-right tilt seen, in degrees, over the tests drawn so far.
struct TiltMaxima {
    double roll = 0;
    double pitch = 0;
};

// The tilt chart of test `test` with its trial `curve` in `colour` (grey in monochrome), when the session's
// tests carry motion channels (`channel_flag` 60); otherwise nothing. The tilt is averaged by an averager of
// the chart's own, seeded with the input's upright offsets, so drawing never changes the live tilt. Motion
// values before index 50 are not used. `maxima` gathers the largest tilts for draw_tilt_verdicts.
void draw_tilt_chart(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                     std::int32_t curve, Colour colour, TiltMaxima& maxima);

// The verdict of each axis, drawn once after the charts of both best tests: "Angle > 35 degrees!" in red when
// the largest tilt of that axis passed 35 degrees, else "Angle OK" in blue (also in monochrome). Nothing
// without motion channels.
void draw_tilt_verdicts(Canvas& canvas, const ReportInput& input, const Rect& page, const TiltMaxima& maxima);

}  // namespace spiro::report
