#pragma once
// The normal-range bars that end each row of the parameter table: the range from the lower to the upper
// limit as a lime bar on a scale in percent of the predicted value, the best pre value as a blue dot and the
// best post value as a maroon dot (black in monochrome). A value at or beyond the scale's end shows ">>" in
// the test's colour instead of its dot, also in monochrome. `draw_normal_bar` is the wide layout (Show 3 Best
// off), which also draws the percent scale and the table's row lines on every call; `draw_normal_bar_narrow`
// draws only the bar and dots in a narrower band between the lower and the upper limits of the limits
// column. A bar is drawn no further than its band's end (200 % wide, 150 % narrow).
#include <cstdint>

#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// One row's values: limits and predicted value of the parameter, the 1-based table row, and the measured pre
// and post values (0 for a missing test). A dot is drawn only for a test the session has
// (`best_pre_test`, `best_post_test` above 0).
struct NormalBarRow {
    double lower = 0;
    double upper = 0;
    double predicted = 0;
    std::int32_t row = 1;
    double pre = 0;
    double post = 0;
};

void draw_normal_bar(Canvas& canvas, const ReportInput& input, const Rect& page, const NormalBarRow& values);
void draw_normal_bar_narrow(Canvas& canvas, const ReportInput& input, const Rect& page,
                            const NormalBarRow& values);

}  // namespace spiro::report
