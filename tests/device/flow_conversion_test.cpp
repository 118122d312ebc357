/*
 * Checks how a raw flow signal becomes a flow value. Flow comes from polynomials that have no
 * constant term, built from the built-in coefficient set. Above fixed anchors, straight-line
 * continuation records are computed per session. expiratory_flow and inspiratory_flow choose among
 * polynomial, continuation and lookup table from the switches and the work mode. builtin_exp and
 * builtin_ins spell the polynomials out term by term, so each expected value is an independent sum
 * rather than the library's own result. Every test starts from builtin_session, which must set the
 * coefficients before computing the continuations, because the records are polynomial values at
 * the anchors.
 */
#include "device/flow_conversion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "builtin_calibration.h"

namespace spiro::device {
namespace {

// The expiratory polynomial of the built-in set written out term by term.
double builtin_exp(double x) {
    // Five terms, x up to x^5, with no constant, matching the five expiratory coefficients.
    return kBuiltinExp[0] * x + kBuiltinExp[1] * x * x + kBuiltinExp[2] * std::pow(x, 3) +
           kBuiltinExp[3] * std::pow(x, 4) + kBuiltinExp[4] * std::pow(x, 5);
}
double builtin_ins(double x) {
    // The inspiratory set has only three terms, x up to x^3.
    return kBuiltinIns[0] * x + kBuiltinIns[1] * x * x + kBuiltinIns[2] * std::pow(x, 3);
}

// Order matters: compute_session_continuations reads the coefficients set just before it. A
// session that only has its coefficients keeps records with valid 0, as the bare session further
// down shows.
core::ses builtin_session() {
    core::ses s;
    set_builtin_coefficients(s);
    compute_session_continuations(s);
    return s;
}

// At x = 0 every term vanishes, so the result is exactly 0. At x = 100 the five expiratory terms
// (and the three inspiratory ones) sum to the values shown.
TEST(FlowConversion, PolynomialHasNoConstantTerm) {
    const core::ses s = builtin_session();
    EXPECT_EQ(flow_polynomial(s.exp_coef, 0), 0);
    // 8.69386968993765 − 4.82494293752666 + 3.97020008182745 − 1.65704084684709 + 0.242155393340212
    EXPECT_NEAR(flow_polynomial(s.exp_coef, 100), 6.42424138073156, 1e-12);
    // 7.54008684119769 − 2.5524387897886 + 0.454741893613945
    EXPECT_NEAR(flow_polynomial(s.ins_coef, 100), 5.44238994502302, 1e-12);
    // The looser 1e-9 bound allows for rounding when terms up to 512^5 are summed in a different
    // order.
    for (double x : {1.0, 37.5, 250.0, 389.0, 512.0})
        EXPECT_NEAR(flow_polynomial(s.exp_coef, x), builtin_exp(x), 1e-9);
}

// Both slopes divide by 20, the distance between the anchors, and use fabs, so they are never
// negative. Each tail ends at 500: the expiratory one 110 past 390, the inspiratory one 210 past
// 290, hence y_end = y2 + slope × that distance.
TEST(FlowConversion, SessionContinuationRecordsUseAnchors370And390Then270And290) {
    const core::ses s = builtin_session();
    EXPECT_EQ(s.exp_tail.x1, 370);
    EXPECT_EQ(s.exp_tail.x2, 390);
    EXPECT_EQ(s.exp_tail.x_end, 500);
    EXPECT_NEAR(s.exp_tail.y1, builtin_exp(370), 1e-9);
    EXPECT_NEAR(s.exp_tail.y2, builtin_exp(390), 1e-9);
    const double exp_slope = std::fabs(builtin_exp(390) - builtin_exp(370)) / 20;
    EXPECT_NEAR(s.exp_tail.slope, exp_slope, 1e-12);
    EXPECT_NEAR(s.exp_tail.y_end, builtin_exp(390) + exp_slope * 110, 1e-9);
    EXPECT_EQ(s.exp_tail.valid, 1);

    EXPECT_EQ(s.ins_tail.x1, 270);
    EXPECT_EQ(s.ins_tail.x2, 290);
    const double ins_slope = std::fabs(builtin_ins(290) - builtin_ins(270)) / 20;
    EXPECT_NEAR(s.ins_tail.slope, ins_slope, 1e-12);
    EXPECT_NEAR(s.ins_tail.y_end, builtin_ins(290) + ins_slope * 210, 1e-9);
    EXPECT_EQ(s.ins_tail.valid, 1);
}

TEST(FlowConversion, ContinuationAppliesAboveItsAnchorWhenSwitchedOnOutsideFullCalibration) {
    const core::ses s = builtin_session();
    FlowSwitches on;
    on.exp_use_extrapolation = 1;
    on.insp_use_extrapolation = 1;
    const double exp_slope = std::fabs(builtin_exp(390) - builtin_exp(370)) / 20;
    const double ins_slope = std::fabs(builtin_ins(290) - builtin_ins(270)) / 20;

    // A signal of 450 is 60 counts past the 390 anchor, so the continuation gives y2 + 60 × slope.
    const ConvertedFlow above = expiratory_flow(s, on, core::WorkMode::testing, 450);
    EXPECT_EQ(above.formula, FlowFormula::continuation);
    EXPECT_NEAR(above.flow, builtin_exp(390) + 60 * exp_slope, 1e-9);
    // At the anchor itself and below it the polynomial holds.
    EXPECT_EQ(expiratory_flow(s, on, core::WorkMode::testing, 390).formula, FlowFormula::polynomial);
    EXPECT_NEAR(expiratory_flow(s, on, core::WorkMode::testing, 390).flow, builtin_exp(390), 1e-9);
    // Work mode 3 (full calibration) and the switch off give the polynomial.
    EXPECT_NEAR(expiratory_flow(s, on, core::WorkMode::full_calibration, 450).flow, builtin_exp(450), 1e-9);
    EXPECT_NEAR(expiratory_flow(s, FlowSwitches{}, core::WorkMode::testing, 450).flow, builtin_exp(450),
                1e-9);

    // A signal of 350 is 60 past the inspiratory anchor 290; full calibration or a switched-off
    // inspiratory continuation falls back to builtin_ins(350).
    const ConvertedFlow insp = inspiratory_flow(s, on, core::WorkMode::testing, 350);
    EXPECT_EQ(insp.formula, FlowFormula::continuation);
    EXPECT_NEAR(insp.flow, builtin_ins(290) + 60 * ins_slope, 1e-9);
    EXPECT_NEAR(inspiratory_flow(s, on, core::WorkMode::full_calibration, 350).flow, builtin_ins(350), 1e-9);
    FlowSwitches exp_only = on;
    exp_only.insp_use_extrapolation = 0;
    EXPECT_NEAR(inspiratory_flow(s, exp_only, core::WorkMode::testing, 350).flow, builtin_ins(350), 1e-9);

    // Without computed records (valid 0) nothing is continued.
    core::ses bare;
    set_builtin_coefficients(bare);
    EXPECT_NEAR(expiratory_flow(bare, on, core::WorkMode::testing, 450).flow, builtin_exp(450), 1e-9);
}

// Table entry i holds i / 10, so the expected flow shows which entry was read. The signal goes to
// trunc(signal + 0.5): 100.4 gives 100.9, which truncates to entry 100, and 100.5 gives 101.0,
// which is entry 101.
TEST(FlowConversion, TableModeWinsForExpirationAndRoundsTheSignal) {
    const core::ses s = builtin_session();
    FlowTable table{};
    for (int i = 0; i < kFlowTableEntries; ++i) table[static_cast<std::size_t>(i)] = i / 10.0;
    FlowSwitches sw;
    sw.use_table_calibration = 1;
    sw.exp_use_extrapolation = 1;
    sw.flow_table = &table;
    EXPECT_DOUBLE_EQ(expiratory_flow(s, sw, core::WorkMode::testing, 100.4).flow, 10.0);          // entry 100
    EXPECT_DOUBLE_EQ(expiratory_flow(s, sw, core::WorkMode::testing, 100.5).flow, 10.1);          // entry 101
    // over the continuation
    EXPECT_EQ(expiratory_flow(s, sw, core::WorkMode::testing, 450).formula, FlowFormula::table);
    EXPECT_DOUBLE_EQ(expiratory_flow(s, sw, core::WorkMode::testing, 450).flow, 45.0);
    // A signal whose entry lies outside 0..1024 gives 0 flow: the last entry is 1024 (102.4 L/s here) up to
    // 1024.4999 counts, and an inspiratory sample inside the curve (a negative signal) reads no entry.
    EXPECT_DOUBLE_EQ(expiratory_flow(s, sw, core::WorkMode::testing, 1024.4).flow, 102.4);
    EXPECT_DOUBLE_EQ(expiratory_flow(s, sw, core::WorkMode::testing, 1024.5).flow, 0.0);
    EXPECT_DOUBLE_EQ(expiratory_flow(s, sw, core::WorkMode::testing, 5000).flow, 0.0);
    EXPECT_DOUBLE_EQ(expiratory_flow(s, sw, core::WorkMode::testing, -3).flow, 0.0);
    // Entry 0 is set to 7 so that negative signals that still truncate to entry 0 (−0.4 and −0.6)
    // can be told apart from those that give 0 flow.
    table[0] = 7.0;
    // trunc(0.1) is entry 0
    EXPECT_DOUBLE_EQ(expiratory_flow(s, sw, core::WorkMode::testing, -0.4).flow, 7.0);
    // trunc(-0.1) is 0 too
    EXPECT_DOUBLE_EQ(expiratory_flow(s, sw, core::WorkMode::testing, -0.6).flow, 7.0);
    // trunc(-1.1) is -1: outside
    EXPECT_DOUBLE_EQ(expiratory_flow(s, sw, core::WorkMode::testing, -1.6).flow, 0.0);
    // Inspiration never uses the table.
    EXPECT_NEAR(inspiratory_flow(s, sw, core::WorkMode::testing, 100).flow, builtin_ins(100), 1e-12);
}

}  // namespace
}  // namespace spiro::device
