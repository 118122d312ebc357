#pragma once
// The FVC page below the page furniture: the grids of the flow-volume, comparison and volume-time graphs,
// the tile columns, axis figures and titles, the header, the flow-time inset and tilt chart, the best tests'
// curves and quality boxes, every test's loops in the comparison graph and its tile, the manual-report and
// interpretation boxes, the calibration box, the GLI-2012 block and the parameter table, in that drawing
// order. The footer is drawn by the composer between the labels and the curves.
#include <functional>

#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// `draw_footer` is called where the page's footer belongs in the drawing order.
void draw_fvc_page(Canvas& canvas, const ReportInput& input, const Rect& page,
                   const std::function<void()>& draw_footer);

// The tile captions' points: the Pre/Post caption and the time text of test k (1..10).
Point tile_caption_point(const Rect& page, std::int32_t test);
Point tile_time_point(const Rect& page, std::int32_t test);

}  // namespace spiro::report
