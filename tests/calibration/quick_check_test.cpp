#include "calibration/quick_check.h"

#include <gtest/gtest.h>

namespace spiro::calibration {
namespace {

using Volumes = std::array<double, 3>;

struct OutcomeCase {
    const char* name;
    Volumes exp, ins;
    QuickOutcome outcome;
    bool exp_out, exp_fail, exp_factor, ins_out, ins_fail, ins_factor;
};

TEST(QuickCheck, OutcomesOfTheEdgeCases) {
    const OutcomeCase cases[] = {
        // Every stroke within 0.09 L of 3 L.
        {"already calibrated",
         {3.05, 2.96, 3.08},
         {3.05, 2.96, 3.08},
         QuickOutcome::already_calibrated,
         false,
         false,
         true,
         false,
         false,
         true},
        // Expiration reads 0.10..0.12 L high; inspiration fine.
        {"expiratory high",
         {3.10, 3.11, 3.12},
         {3.0, 3.01, 2.99},
         QuickOutcome::expiratory_rescaled,
         true,
         false,
         true,
         false,
         false,
         true},
        // Inspiration reads high instead.
        {"inspiratory high",
         {3.0, 3.01, 2.99},
         {3.10, 3.11, 3.12},
         QuickOutcome::inspiratory_rescaled,
         false,
         false,
         true,
         true,
         false,
         true},
        // 1.1 × 2.54 = 2.794, still 0.206 L short: no factor; 0.46 L off fails.
        {"far out",
         {2.55, 2.56, 2.54},
         {3.0, 3.0, 3.0},
         QuickOutcome::far_out_of_range,
         true,
         true,
         false,
         false,
         false,
         true},
        // Expiration accepts k = 1.0 (0.1 L < 0.105 L); inspiration has no k (0.1 L is not below 0.1 L).
        {"spread",
         {3.1, 3.0, 2.9},
         {3.1, 3.0, 2.9},
         QuickOutcome::not_within,
         true,
         false,
         true,
         true,
         false,
         false},
        // 0.32 L high fails although k = 3 / 3.32 = 0.9036 would bring the strokes to 3 L: never stored as a
        // re-calibration.
        {"failed with a factor",
         {3.32, 3.32, 3.32},
         {3.0, 3.0, 3.0},
         QuickOutcome::far_out_of_range,
         true,
         true,
         true,
         false,
         false,
         true},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SyringeCheck check = quick_check(c.exp, c.ins);
        EXPECT_EQ(quick_outcome(check), c.outcome);
        EXPECT_EQ(check.exp.out == 1, c.exp_out);
        EXPECT_EQ(check.exp.fail == 1, c.exp_fail);
        EXPECT_EQ(check.exp.recalibrated == 1, c.exp_factor);
        EXPECT_EQ(check.ins.out == 1, c.ins_out);
        EXPECT_EQ(check.ins.fail == 1, c.ins_fail);
        EXPECT_EQ(check.ins.recalibrated == 1, c.ins_factor);
    }
}

TEST(QuickCheck, FactorSearchTakesTheLeastErrorSum) {
    // 3.10, 3.11, 3.12 with k = 0.9646: 2.99026, 2.99991, 3.00955 -> errors 0.00974 + 0.00009 + 0.00955
    // = 0.01938; k = 0.9645: 2.98995, 2.99960, 3.00924 -> 0.01969; k = 0.9647: 0.00943 + 0.00022 + 0.00986
    // = 0.01951. The least sum is at 0.9646.
    const SyringeDirection d = check_direction({3.10, 3.11, 3.12}, kExpiratoryFactorLimit);
    EXPECT_NEAR(d.factor, 0.9646, 1e-12);
    EXPECT_NEAR(d.error, 0.33, 1e-12);
    EXPECT_NEAR(d.mean, 3.11, 1e-12);
    // Three equal strokes of 2.97 L: every k from 3 / 2.97 on both sides is worse, so k = 1.0101.
    // (1.0101 × 2.97 = 2.999997; 1.0102 × 2.97 = 3.000294.)
    EXPECT_NEAR(check_direction({2.97, 2.97, 2.97}, kInspiratoryFactorLimit).factor, 1.0101, 1e-12);
}

TEST(QuickCheck, LimitsCompareTheDecimalLitres) {
    // 3.09 and 2.91 are exactly 0.09 L off: within. 3.0901 is out. 2.7 is exactly 0.3 L off: out, not
    // failed; 2.6999 fails. The volumes come from the store as 1/30 L: 92.7 / 30 = 3.09.
    EXPECT_EQ(check_direction({92.7 / 30, 2.91, 3.0}, kExpiratoryFactorLimit).out, 0);
    EXPECT_EQ(check_direction({3.0901, 3.0, 3.0}, kExpiratoryFactorLimit).out, 1);
    const SyringeDirection at_fail_limit = check_direction({2.7, 3.0, 3.0}, kExpiratoryFactorLimit);
    EXPECT_EQ(at_fail_limit.out, 1);
    EXPECT_EQ(at_fail_limit.fail, 0);
    EXPECT_EQ(check_direction({2.6999, 3.0, 3.0}, kExpiratoryFactorLimit).fail, 1);
}

TEST(QuickCheck, RescalesTheSetTheStrokesWereConvertedWith) {
    const SyringeCheck check = quick_check({3.10, 3.11, 3.12}, {3.0, 3.01, 2.99});
    const CoefficientSet converted{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
    const CoefficientSet working{{9, 9, 9, 9, 9}, {8, 8, 8, 8, 8}};
    const CoefficientSet result = rescaled_set(check, converted, working);
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(result.exp[k], (k + 1) * 0.9646);
        EXPECT_EQ(result.ins[k], 8);  // not out: the working set stays
    }
    // A failed run changes nothing, even in the direction that found a factor.
    EXPECT_EQ(rescaled_set(quick_check({3.10, 3.11, 3.12}, {2.6, 3.0, 3.0}), converted, working), working);
}

TEST(QuickCheck, TextsAndDiagnosticsLabels) {
    EXPECT_EQ(quick_outcome_text(QuickOutcome::far_out_of_range),
              "Spirometer is not within 3% of 3litres.\r\nCalibration is very far out of range.\r\n"
              "Please perform a 10 stroke calibration.");
    EXPECT_EQ(quick_outcome_text(QuickOutcome::not_within),
              "Spirometer is not within 3% of 3litres.\r\nPlease perform a 10 stroke calibration.");
    // Expiratory factor 1.0 (2 decimals), no inspiratory factor.
    const auto labels = quick_check_labels(quick_check({3.1, 3.0, 2.9}, {3.1, 3.0, 2.9}));
    EXPECT_EQ(labels, (std::array<std::string, 5>{"3.10", "3.00", "2.90", "1.00", "-"}));
}

}  // namespace
}  // namespace spiro::calibration
