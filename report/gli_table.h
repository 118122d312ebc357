#pragma once
// The GLI-2012 block of the FVC page (`display_gold`): for FEV1/FVC, FEV1 and FVC the measured pre and post
// values, the predicted value, the lower limit of normal and the pre and post z-scores, printed from the
// GLI block computed beforehand. FEV1/FVC is printed as the fraction the block holds.
#include "report/canvas.h"
#include "report/composition_input.h"

namespace spiro::report {

// Draws the block at the right of the page: its title, row labels and column headings on every FVC page,
// the values only where GLI gives them. With `has_values` false (the composer found no GLI values for this
// session: a calibration run, no best pre test) the block stays empty under its labels. A parameter whose
// values are not valid (an age outside the lookup table) keeps its heading and an empty column; the Post and
// z-score Post rows stay empty, labels kept, without a best post test.
void display_gold(Canvas& canvas, const ReportInput& input, const Rect& page, bool has_values);

}  // namespace spiro::report
