#pragma once
// The parameter table of the FVC page: per parameter the predicted value, the best pre and post values with
// their percentages of predicted, the change, the normal-range bars or the values of the three best pre and
// post tests, the limits of normal and the predicted-value adjustments. Normal mode has fifteen rows; FEV6
// mode (`spiro_mode` 100) three (FEV1, FEV6, FEV1/FEV6), with values below their lower limit starred. A
// report that is not a patient's shows only the labels, measured values, Change and Abs.
//
// The test numbers of the header and the values are those of the tests in force (`best_pre_test`, ...),
// which already carry the operator's choice.
#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// The FEV6-mode star: strictly below the lower limit, or not comparable with it. Both are compared as the
// decimal quantities they stand for (to a millionth of their unit), so a value computed as
// 3.0999999999999996 L is not below 3.1 L.
bool below_lower_limit(double value, double lower);

// The table's grid, drawn with the page's grids: black, pen width 15.
void draw_table_grid(Canvas& canvas, const Rect& page);

// The table's headings, cells and bars.
void draw_parameter_table(Canvas& canvas, const ReportInput& input, const Rect& page);

}  // namespace spiro::report
