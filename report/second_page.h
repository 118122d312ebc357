#pragma once
// The second-page layout: every stored test side by side. Two time graphs over the page width (the best
// tests' volume traces on top, their cumulative expired volume below) and a table with one column per test.
// An FVC report gets it as its second page (fifteen rows, or three in FEV6 mode); an SVC or MVV report has
// it as its only page with one row (SVC or MVV). The composer starts the page and draws its furniture and
// header first.
#include <functional>

#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// `draw_footer` is called where the page's footer belongs in the drawing order (between the two traces).
void draw_second_page(Canvas& canvas, const ReportInput& input, const Rect& page,
                      const std::function<void()>& draw_footer);

}  // namespace spiro::report
