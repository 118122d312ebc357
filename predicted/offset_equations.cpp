/*
 * Each table row's linear equation is evaluated for the block's sex from its working height and
 * age, and the results are written through the row's field pointers to the predicted value, lower
 * limit and, if the row asks, upper limit.
 */
#include "predicted/offset_equations.h"

#include "predicted/set_routine.h"

namespace spiro::predicted {

void write_offset_equations(NormBlock& n, std::span<const OffsetEquationRow> rows) {
    const double h = n.norm_work_height;
    const double a = n.norm_age;
    for (const OffsetEquationRow& row : rows) {
        const OffsetEquation* eq = sex_branch(n.norm_sex, row.men, row.women);
        // The branch depends only on the sex code, so an unmatched code returns at the first row
        // and nothing is written.
        if (!eq) return;
        const double pred = eq->height * h + eq->age * a + eq->constant;
        n.*row.fields.pred = pred;
        n.*row.fields.lln = pred - eq->offset;
        if (row.writes_upper) n.*row.fields.uln = pred + eq->offset;
    }
}

}  // namespace spiro::predicted
