/*
 * Computes the Rosenthal FVC, FEV1 and PEF from height alone. Each table row names the field it
 * fills and holds a height band for boys and one for girls, each band a pair of lines.
 */
#include "predicted/rosenthal.h"

#include "predicted/norm_parameters.h"

namespace spiro::predicted {

namespace {

// slope × H + constant
struct Line {
    double slope, constant;
};

struct HeightBands {
    double threshold_cm;  // heights below it take `below`, the others `from_threshold`
    Line below, from_threshold;
};

struct Row {
    NormValue pred;
    HeightBands boys, girls;
};

// clang-format off
constexpr Row kRosenthalRows[] = {
    {&NormResults::fvc_pred,  {164, {0.0429, -3.619},  {0.0678, -7.038}},
                              {154, {0.03918, -3.311}, {0.04512, -3.881}}},
    {&NormResults::fev1_pred, {164, {0.03425, -2.78},  {0.0521, -5.108}},
                              {154, {0.03316, -2.734}, {0.04112, -3.68}}},
    {&NormResults::pef_pred,  {164, {0.073, -5.98},    {0.125, -13.14}},
                              {154, {0.079, -6.79},    {0.064, -3.94}}},
};
// clang-format on

void rosenthal_equations(NormBlock& n) {
    const double h = n.norm_work_height;
    for (const Row& row : kRosenthalRows) {
        const HeightBands* bands = sex_branch(n.norm_sex, row.boys, row.girls);
        // The branch depends only on sex, so an unmatched code stops at the first row and nothing
        // is written.
        if (!bands) return;
        // A height equal to the threshold takes the upper line. A boy of 164 cm gets FVC 0.0678 ×
        // 164 − 7.038 ≈ 4.08 L, while one of 163 cm gets 0.0429 × 163 − 3.619 ≈ 3.37 L.
        const Line& line = h < bands->threshold_cm ? bands->below : bands->from_threshold;
        n.*row.pred = line.slope * h + line.constant;
    }
}

}  // namespace

constinit const SetRoutine pred_rosenthal{"pred_rosenthal",    4, 120, 1, HeightUnit::centimetres,
                                          &rosenthal_equations};

}  // namespace spiro::predicted
