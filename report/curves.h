#pragma once
// The measured curves of the FVC page: flow-volume loops in the flow-volume graph, the comparison graph and
// the ten trial tiles, the volume-time curve, the volume-time drop that hangs from the top of the
// flow-volume graph, and the predicted flow-volume curve. Scales are those of graph_geometry.h; time runs
// per sample, and nothing is clipped at the frames (except an expiratory loop at the flow-volume baseline).
// A test or trial number the store does not hold draws nothing; samples the test does not hold are skipped.
#include <cstdint>

#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// One trial as a flow-volume line: `large` into the flow-volume graph (`comparison` false) or the comparison
// graph (`comparison` true), else into the test's tile. Only the flow-volume graph carries the time-zero
// mark. The pen is left at width 10.
void draw_flow_volume_loop(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                           std::int32_t curve, bool comparison, bool large, Colour colour);

// The trial's volume against time in the volume-time graph; the pen is left black at width 20.
void draw_volume_time_curve(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                            std::int32_t curve, Colour colour);

// The trial's volume (across) against time (down) from the top of the flow-volume graph; the pen is left
// black at width 10.
void draw_volume_time_drop(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                           std::int32_t curve, Colour colour);

// The predicted flow-volume curve through (0, 0), (0.14 FVC, PEF), the FEF25/50/75 points that have a
// prediction, and (FVC, 0); lime, black in monochrome, width 20.
void draw_predicted_curve(Canvas& canvas, const ReportInput& input, const Rect& page);

}  // namespace spiro::report
