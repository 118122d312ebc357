/*
 * Runs the two Polgar children's sets. Each routine picks the boys' or girls' coefficients by sex
 * code, evaluates power laws and lines of height in cm, and derives lower limits by scaling each
 * predicted value. Both routines are exposed as SetRoutine entries.
 */
#include "predicted/polgar.h"

#include "predicted/equation_forms.h"

namespace spiro::predicted {

namespace {

// k × H^p, in litres.
struct PolgarPowerLaw {
    double k, p;
    // Example: boys' FVC at 140 cm is 0.0000044 × 140^2.67 ≈ 0.0000044 × 537,000 ≈ 2.36 L.
    double operator()(double h) const { return k * signed_power(h, p); }
};

constexpr double kVolumeFactor = 0.87;
constexpr double kPeakFlowFactor = 0.82;
constexpr double kMidFlowFactor = 0.74;

// The flow equations give litres per minute.
constexpr double kPolgarSecondsPerMinute = 60;

// The factor is applied twice. For FVC, 0.87² = 0.7569, so a predicted 2.36 L gives a lower limit
// of about 1.79 L.
double lower_limit(double predicted, double factor) {
    return predicted * factor * factor;
}

constexpr PolgarPowerLaw kPolgar71BoysFvc{0.0000044, 2.67};
constexpr PolgarPowerLaw kPolgar71GirlsFvc{0.0000033, 2.72};
constexpr PolgarPowerLaw kPolgar71Fev1{0.0000021, 2.8};

void polgar71_equations(NormBlock& n) {
    const PolgarPowerLaw* fvc = sex_branch(n.norm_sex, kPolgar71BoysFvc, kPolgar71GirlsFvc);
    // An unmatched sex code returns before any field is written, so every result keeps the 0 that
    // the caller cleared it to.
    if (!fvc) return;
    const double h = n.norm_work_height;
    n.fvc_pred = (*fvc)(h);
    n.fev1_pred = kPolgar71Fev1(h);
    // These lines give litres per minute. At 140 cm, FEF25-75 = (2.621 × 140 − 207.7) / 60 =
    // 159.24 / 60 ≈ 2.65 L/s.
    n.fef2575_pred = (2.621 * h - 207.7) / kPolgarSecondsPerMinute;
    n.pef_pred = (5.2428 * h - 425.5714) / kPolgarSecondsPerMinute;
    // PIF and MVV are stored as computed, with no division by 60.
    n.pif_pred = 0.06 * h - 5.26;
    n.mvv_pred = 1.276 * h - 99.507;

    n.fvc_lln = lower_limit(n.fvc_pred, kVolumeFactor);
    n.fev1_lln = lower_limit(n.fev1_pred, kVolumeFactor);
    n.pef_lln = lower_limit(n.pef_pred, kPeakFlowFactor);
    n.pif_lln = lower_limit(n.pif_pred, kPeakFlowFactor);
    n.fef2575_lln = lower_limit(n.fef2575_pred, kMidFlowFactor);
}

// PEF = (slope × H + constant) / 60
struct PeakFlowLine {
    double slope, constant;
};

struct Polgar79Sex {
    PolgarPowerLaw fvc;
    PeakFlowLine pef;
};

constexpr Polgar79Sex kPolgar79Boys{{0.00000212, 2.81}, {5.59, -467.96}};
constexpr Polgar79Sex kPolgar79Girls{{0.00000234, 2.78}, {4.85, -376.51}};

// This set writes no FEV1, PIF or MVV, so those fields stay at their cleared 0.
void polgar79_equations(NormBlock& n) {
    const Polgar79Sex* eq = sex_branch(n.norm_sex, kPolgar79Boys, kPolgar79Girls);
    if (!eq) return;
    const double h = n.norm_work_height;
    n.fvc_pred = eq->fvc(h);
    n.fef2575_pred = (2.72 * h - 219.66) / kPolgarSecondsPerMinute;
    // Unlike FEF25-75, whose line is shared, PEF takes its slope and constant from the boys' or
    // girls' entry.
    n.pef_pred = (eq->pef.slope * h + eq->pef.constant) / kPolgarSecondsPerMinute;

    n.fvc_lln = lower_limit(n.fvc_pred, kVolumeFactor);
    n.pef_lln = lower_limit(n.pef_pred, kPeakFlowFactor);
    n.fef2575_lln = lower_limit(n.fef2575_pred, kMidFlowFactor);
}

}  // namespace

constinit const SetRoutine pred_polgar71{"pred_polgar71",    4, 120, 1, HeightUnit::centimetres,
                                         &polgar71_equations};
constinit const SetRoutine pred_polgar79{"pred_polgar79",    4, 120, 1, HeightUnit::centimetres,
                                         &polgar79_equations};

}  // namespace spiro::predicted
