/*
 * Carries out the quick syringe check. check_direction scores one direction's three volumes and
 * searches a rescaling factor, and quick_check runs it for both directions. quick_outcome,
 * rescaled_set, quick_outcome_text and quick_check_labels then turn the resulting SyringeCheck
 * into the save's decision, the new coefficients, the message and the window's labels. Nothing is
 * kept between calls.
 */
#include "calibration/quick_check.h"

#include <cmath>

#include "calibration/least_squares_fit.h"
#include "core/decimal_compare.h"
#include "core/number_text.h"

namespace spiro::calibration {

namespace {
double distance(double volume) {
    return std::fabs(kSyringeLitres - volume);
}
}  // namespace

SyringeDirection check_direction(const std::array<double, kQuickStrokes>& volumes, double factor_limit) {
    SyringeDirection d;
    d.volumes = volumes;
    for (double v : volumes) {
        // mean and error accumulate over the three strokes; out and fail latch to 1 as soon as any
        // one stroke is further than 0.09 L or 0.3 L from 3 L.
        d.mean += v / kQuickStrokes;
        d.error += distance(v);
        if (core::decimal_greater(distance(v), kOutLimit)) d.out = 1;
        if (core::decimal_greater(distance(v), kFailLimit)) d.fail = 1;
    }
    // The least error sum wins; the first (smallest) factor of a tie stays, since later ones must be
    // strictly better.
    double best = 1000;
    for (int i = 0; i <= kFactorSteps; ++i) {
        // Computed from i rather than accumulated, so the step's rounding does not build up: i =
        // 1000 gives about 1.0, i = 2000 about 1.1.
        const double k = kFactorStart + kFactorStep * i;
        double sum = 0;
        bool all_within = true;
        for (double v : volumes) {
            const double e = distance(k * v);
            all_within = all_within && core::decimal_less(e, factor_limit);
            sum += e;
        }
        if (all_within && sum < best) {
            best = sum;
            d.factor = k;
            d.recalibrated = 1;
        }
    }
    return d;
}

SyringeCheck quick_check(const std::array<double, kQuickStrokes>& exp_volumes,
                         const std::array<double, kQuickStrokes>& ins_volumes) {
    return {check_direction(exp_volumes, kExpiratoryFactorLimit),
            check_direction(ins_volumes, kInspiratoryFactorLimit)};
}

CoefficientSet rescaled_set(const SyringeCheck& check, const CoefficientSet& converted_with,
                            const CoefficientSet& working) {
    CoefficientSet result = working;
    // Multiplying every coefficient by the factor multiplies every stroke's volume by it, since
    // the volume is linear in the coefficients. The rescale starts from the set the strokes were
    // converted with, not from `working`.
    for (int k = 0; k < kStoredCoefficients; ++k) {
        if (check.exp_rescaled()) result.exp[k] = converted_with.exp[k] * check.exp.factor;
        if (check.ins_rescaled()) result.ins[k] = converted_with.ins[k] * check.ins.factor;
    }
    return result;
}

QuickOutcome quick_outcome(const SyringeCheck& check) {
    // A direction that is out but not rescaled stops the save, whether no factor passed or some
    // stroke failed. A failure in either direction turns it into the far-out message.
    const bool exp_unresolved = check.exp.out == 1 && !check.exp_rescaled();
    const bool ins_unresolved = check.ins.out == 1 && !check.ins_rescaled();
    if (exp_unresolved || ins_unresolved) {
        return check.any_failed() ? QuickOutcome::far_out_of_range : QuickOutcome::not_within;
    }
    if (check.exp.out == 0 && check.ins.out == 0) return QuickOutcome::already_calibrated;
    // When both directions are rescaled, the expiratory outcome is the one returned.
    if (check.exp_rescaled()) return QuickOutcome::expiratory_rescaled;
    return QuickOutcome::inspiratory_rescaled;
}

std::string quick_outcome_text(QuickOutcome outcome) {
    switch (outcome) {
        case QuickOutcome::not_within:
            return "Spirometer is not within 3% of 3litres.\r\nPlease perform a 10 stroke calibration.";
        case QuickOutcome::far_out_of_range:
            return "Spirometer is not within 3% of 3litres.\r\nCalibration is very far out of range.\r\n"
                   "Please perform a 10 stroke calibration.";
        case QuickOutcome::already_calibrated:
            return "Spirometer is already calibrated.\r\nCalibration check has been saved.";
        case QuickOutcome::expiratory_rescaled:
            return "Spirometer (expiratory) has been re-calibrated.";
        case QuickOutcome::inspiratory_rescaled:
            return "Spirometer (inspiratory) has been re-calibrated.";
    }
    // Reached only for a value outside the enumeration.
    return {};
}

std::array<std::string, 5> quick_check_labels(const SyringeCheck& check) {
    const auto text = [](double v) { return core::format_fixed(v, 4, 2); };
    const auto factor = [&](const SyringeDirection& d) {
        return d.recalibrated == 1 ? text(d.factor) : std::string("-");
    };
    // Only the expiratory volumes are shown; the inspiratory direction appears only through its
    // factor.
    return {text(check.exp.volumes[0]), text(check.exp.volumes[1]), text(check.exp.volumes[2]),
            factor(check.exp), factor(check.ins)};
}

}  // namespace spiro::calibration
