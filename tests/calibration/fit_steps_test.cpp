// The calibration fit one step at a time: "setup values" from calvals.txt, then "calc1" presses. The
// strokes read exactly 3 L with a known polynomial, so one correction from any start lands on it.
#include "calibration/fit_steps.h"

#include <gtest/gtest.h>

#include <fstream>

#include "calibration/calvals_file.h"
#include "calibration/least_squares_fit.h"
#include "calibration/working_set.h"
#include "support/temp_folder.h"
#include "synthetic_strokes.h"

namespace spiro::calibration {
namespace {

class FitStepsTest : public ::testing::Test {
  protected:
    FitStepsTest() {
        const StrokeFeatureTable exp = synthetic::features_reading_3_litres(synthetic::kKnownExp, 5);
        const StrokeFeatureTable ins = synthetic::features_reading_3_litres(synthetic::kKnownIns, 5);
        std::ofstream(folder / "calvals.txt", std::ios::binary) << calvals_text(exp, ins, 0);
        // The working set starts at the known polynomial scaled by 1.1 (strokes would read 3.3 L).
        for (int k = 1; k <= 5; ++k) {
            working_coefficient(state, Direction::expiratory, k) = 1.1 * synthetic::kKnownExp[k - 1];
            working_coefficient(state, Direction::inspiratory, k) = 0.5 * k;
        }
    }
    double exp_c(int k) const { return working_coefficient(state, Direction::expiratory, k); }

    test::TempFolder folder;
    CalibrationState state;
    FitSteps steps;
};

TEST_F(FitStepsTest, FirstPressShowsOnlyLaterPressesCorrectTheExpiratorySet) {
    ASSERT_FALSE(steps.setup(folder.path(), state));
    EXPECT_EQ(state.cal_strokes, 10);
    EXPECT_EQ(steps.step_count(), 0);

    FitSteps::StepOutcome first = steps.fit_step(state);
    ASSERT_FALSE(first.error);
    EXPECT_EQ(state.coef_count, 5);
    EXPECT_EQ(steps.step_count(), 1);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(exp_c(k), 1.1 * synthetic::kKnownExp[k - 1]) << k;
    // Five working coefficients, "a " .. "e " of the polynomial and the rule.
    ASSERT_EQ(first.memo_lines.size(), 11u);
    EXPECT_EQ(first.memo_lines[5].substr(0, 2), "a ");
    EXPECT_EQ(first.memo_lines[10], "-----------------------------");
    // The residuals of the present coefficients: 3 L minus 3.3 L.
    for (int s = 0; s < 10; ++s) EXPECT_NEAR(static_cast<double>(steps.v()[s]), -0.3, 1e-6) << s;

    ASSERT_FALSE(steps.fit_step(state).error);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_NEAR(exp_c(k), synthetic::kKnownExp[k - 1], 1e-4 * std::fabs(synthetic::kKnownExp[k - 1]))
            << k;
    }
    // The inspiratory working set keeps its values.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(working_coefficient(state, Direction::inspiratory, k), 0.5 * k);
}

TEST_F(FitStepsTest, AMissingFileChangesNothing) {
    std::filesystem::remove(folder / "calvals.txt");
    const CalibrationState before = state;
    EXPECT_TRUE(steps.setup(folder.path(), state));
    EXPECT_FALSE(steps.set_up());
    EXPECT_EQ(state.cal_stroke_exp, before.cal_stroke_exp);
    EXPECT_EQ(state.ecoefa, before.ecoefa);
}

// "new ecalibrate" fits the expiratory strokes held in the state into efit_coef (highest power first) and
// leaves the working set: with no coefficient count it fits five, which the strokes reading 3 L with the
// known polynomial give back.
TEST_F(FitStepsTest, NewEcalibrateFitsFiveCoefficientsIntoTheFitResultOnly) {
    state.cal_stroke_exp = synthetic::features_reading_3_litres(synthetic::kKnownExp, 5);
    state.cal_strokes = 3;
    ASSERT_EQ(new_ecalibrate(state), std::nullopt);
    EXPECT_EQ(state.cal_strokes, 10);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_NEAR(state.efit_coef[5 - k], synthetic::kKnownExp[k - 1],
                    1e-9 * std::fabs(synthetic::kKnownExp[k - 1]))
            << k;
        EXPECT_EQ(exp_c(k), 1.1 * synthetic::kKnownExp[k - 1]) << k;
    }
    for (int j = 5; j < kMaxCoefficients; ++j) EXPECT_EQ(state.efit_coef[j], 0.0) << j;
}

// The coefficient count set in the state is the one fitted: with one, c1 = 3·ΣF1 / ΣF1². F1 = 10, 20, ...,
// 100: ΣF1 = 550, ΣF1² = 38500, so c1 = 1650 / 38500 = 3/70. Strokes without samples determine nothing:
// the message, and efit_coef keeps what it held.
TEST_F(FitStepsTest, NewEcalibrateTakesTheSetCountAndKeepsTheResultWhenRefused) {
    state.coef_count = 1;
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        state.cal_stroke_exp.feature(1, s) = 10.0 * s;
        for (int k = 2; k <= kMaxFeatures; ++k) state.cal_stroke_exp.feature(k, s) = 1e3 * s * k;
        state.cal_stroke_exp.residual(s) = -1;
    }
    ASSERT_EQ(new_ecalibrate(state), std::nullopt);
    EXPECT_NEAR(state.efit_coef[0], 3.0 / 70.0, 1e-15);

    state.coef_count = 0;
    state.cal_stroke_exp = StrokeFeatureTable{};
    state.efit_coef.fill(0.25);
    EXPECT_EQ(new_ecalibrate(state), fit_refused_message(5));
    for (double c : state.efit_coef) EXPECT_EQ(c, 0.25);
}

}  // namespace
}  // namespace spiro::calibration
