#pragma once
// The quality box of the FVC page (the best tests' timing values against the acceptability criteria, the
// spread of the two best FVC and FEV1 values, and the back-extrapolation construction in the volume-time
// graph) and the calibration box (the calibration polynomials the consultation was measured with, their
// coefficients and the conditions at calibration).
#include <cstdint>

#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// The quality box for trial `curve` of test `test` in `colour`: headings, rows and two-best lines, the values
// in the Pre column for a pre test and the Post column for a post test, then the extrapolated-volume level
// and the back-extrapolation line. The trial's timing values are read as the analysis recorded them.
void draw_quality_box(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                      std::int32_t curve, Colour colour);

// The calibration box, drawn from the session's own coefficient set (`exp_coef`, `ins_coef`: the set its
// tests were converted with, never the working set) and its `cal_pressure`, `cal_temp`, `cal_humidity`.
void draw_calibration_box(Canvas& canvas, const ReportInput& input, const Rect& page);

}  // namespace spiro::report
