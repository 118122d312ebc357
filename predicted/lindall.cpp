/*
 * Computes the predicted MVV from height and age for a NormBlock by sex, and a symmetric band
 * around it. A sex code matched by neither branch leaves the block untouched.
 */
#include "predicted/lindall.h"

namespace spiro::predicted {

namespace {

// MVV = height × H + age × A + constant; band = MVV ∓ band_fraction × MVV.
struct MvvEquation {
    double height, age, constant, band_fraction;
};

constexpr MvvEquation kLindallMen{1.34, -1.26, -21.4, 0.568};
constexpr MvvEquation kLindallWomen{0.807, -0.57, -5.5, 0.21};

void lindall_equations(NormBlock& n) {
    const MvvEquation* eq = sex_branch(n.norm_sex, kLindallMen, kLindallWomen);
    if (!eq) return;
    n.mvv_pred = eq->height * n.norm_work_height + eq->age * n.norm_age + eq->constant;
    // A man of 175 cm and 40 years: 234.5 − 50.4 − 21.4 = 162.7, and 0.568 × 162.7 ≈ 92.4, so the
    // band runs from about 70.3 to 255.1.
    n.mvv_low = n.mvv_pred - eq->band_fraction * n.mvv_pred;
    n.mvv_high = n.mvv_pred + eq->band_fraction * n.mvv_pred;
}

}  // namespace

constinit const SetRoutine pred_lindall{"pred_lindall",    4, 120, 0, HeightUnit::centimetres,
                                        &lindall_equations};

}  // namespace spiro::predicted
