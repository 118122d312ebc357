/*
 * Runs one equation set: it records the set's age range and graph flag, prepares the working
 * inputs, then calls the set's equations.
 */
#include "predicted/set_routine.h"

namespace spiro::predicted {

void SetRoutine::operator()(NormBlock& norm) const {
    norm.norm_age_min = age_min;
    norm.norm_age_max = age_max;
    norm.norm_has_graph = has_graph;

    norm.norm_work_height = norm.norm_height_cm;
    // Sets working in metres get the height divided by 100, so 172 cm becomes 1.72.
    if (height_unit == HeightUnit::metres) norm.norm_work_height /= 100;
    norm.norm_weight = norm.norm_weight_kg;
    norm.norm_age = norm.norm_age_years;

    if (equations) equations(norm);
}

}  // namespace spiro::predicted
