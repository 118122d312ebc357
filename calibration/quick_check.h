#pragma once
// The quick calibration check: three syringe strokes per direction. The coefficients stay when every
// stroke reads within 0.09 L of 3 L; otherwise a direction that is out is rescaled by the one factor
// between 0.9 and 1.1 that brings its three strokes nearest to 3 L, provided no stroke of either
// direction is more than 0.3 L off.
#include <array>
#include <cstdint>
#include <string>

#include "calibration/coefficient_set.h"

namespace spiro::calibration {

inline constexpr int kQuickStrokes = 3;
inline constexpr double kOutLimit = 0.09;                // L: a stroke further from 3 L is out
inline constexpr double kFailLimit = 0.3;                // L: a stroke further from 3 L fails
inline constexpr double kExpiratoryFactorLimit = 0.105;  // L: the factor search's per-stroke limit
inline constexpr double kInspiratoryFactorLimit = 0.1;
// Factor search: k = 0.9 + 0.0001·i for i = 0..2000.
inline constexpr double kFactorStart = 0.9;
inline constexpr double kFactorStep = 0.0001;
inline constexpr int kFactorSteps = 2000;

// The check of one direction (`syringe_exp_*` / `syringe_insp_*`, `exp_factor` / `insp_factor`).
struct SyringeDirection {
    std::array<double, kQuickStrokes> volumes{};  // L
    double mean = 0;                              // L
    double error = 0;                             // sum of |3 − V|, L
    std::uint8_t out = 0;
    std::uint8_t fail = 0;
    std::uint8_t recalibrated = 0;  // the factor search found a factor
    double factor = 0;

    bool operator==(const SyringeDirection&) const = default;
};

struct SyringeCheck {
    SyringeDirection exp;
    SyringeDirection ins;
    bool any_failed() const { return exp.fail == 1 || ins.fail == 1; }
    // A direction is rescaled only when it is out, a factor was found and no stroke of either direction
    // failed: a failed run never reads as a successful re-calibration.
    bool exp_rescaled() const { return exp.out == 1 && exp.recalibrated == 1 && !any_failed(); }
    bool ins_rescaled() const { return ins.out == 1 && ins.recalibrated == 1 && !any_failed(); }

    bool operator==(const SyringeCheck&) const = default;
};

// Checks one direction's three volumes with its factor-search limit. Distances from 3 L are compared as
// the decimal litres they stand for (to a millionth of a litre), so 3.09 L is within 0.09 L.
SyringeDirection check_direction(const std::array<double, kQuickStrokes>& volumes, double factor_limit);

// Both directions, expiratory with 0.105 L, inspiratory with 0.1 L.
SyringeCheck quick_check(const std::array<double, kQuickStrokes>& exp_volumes,
                         const std::array<double, kQuickStrokes>& ins_volumes);

// The coefficients after the check: each rescaled direction's c1..c5 of `converted_with` (the set the
// strokes were converted with) times its factor; a direction not rescaled keeps `working` unchanged.
CoefficientSet rescaled_set(const SyringeCheck& check, const CoefficientSet& converted_with,
                            const CoefficientSet& working);

// What the save does with the check, in the order the outcomes are tested.
enum class QuickOutcome {
    not_within,            // a direction out and not rescaled, nothing failed: nothing stored
    far_out_of_range,      // a stroke more than 0.3 L off: nothing stored
    already_calibrated,    // nothing out: the check is stored, the coefficients stay
    expiratory_rescaled,   // stored as an expiratory re-calibration, then as a calibration
    inspiratory_rescaled,  // stored as an inspiratory re-calibration, then as a calibration
};
QuickOutcome quick_outcome(const SyringeCheck& check);

// The message of an outcome (lines joined with CR LF).
std::string quick_outcome_text(QuickOutcome outcome);
// True when the outcome stores a new calibration.
constexpr bool stores_calibration(QuickOutcome outcome) {
    return outcome == QuickOutcome::expiratory_rescaled || outcome == QuickOutcome::inspiratory_rescaled;
}

// The diagnostics window's five labels: the three expiratory volumes, the expiratory and the inspiratory
// factor, each "0.00" style (4 significant digits, 2 decimals); "-" for a direction without a factor.
std::array<std::string, 5> quick_check_labels(const SyringeCheck& check);

}  // namespace spiro::calibration
