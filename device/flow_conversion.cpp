/*
 * Converts a signal distance in raw counts to flow by one of three formulas: a lookup table, a
 * straight continuation or the session's polynomial. The turning-point functions compute the
 * continuation records once from the session's coefficients and keep them in the session. The flow
 * functions only read those records, so they must be computed again whenever the coefficients
 * change.
 */
#include "device/flow_conversion.h"

#include <cmath>

#include "calibration/flow_lookup_table.h"

namespace spiro::device {

double flow_polynomial(const std::array<double, 8>& c, double x) {
    return x * (c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4]))));
}

namespace {

// The turning point of one polynomial: its continuation above x2.
core::FlowTail continuation(const std::array<double, 8>& c, std::int32_t x1, std::int32_t x2) {
    core::FlowTail t;
    t.x1 = x1;
    t.y1 = flow_polynomial(c, x1);
    t.x2 = x2;
    t.y2 = flow_polynomial(c, x2);
    t.x_end = kTailXEnd;
    // The absolute value keeps the line rising even where the polynomial falls between the
    // anchors: y1 = 8 and y2 = 9 give slope 0.05 and y_end = 9 + 0.05 × 110 = 14.5.
    t.slope = std::fabs(t.y2 - t.y1) / (x2 - x1);
    t.y_end = t.y2 + t.slope * (kTailXEnd - x2);
    t.valid = 1;
    return t;
}

// True when the continuation gives the flow of `signal`: its switch is on, the tail is valid, the signal
// lies above the tail's limit and the work mode is not a full calibration.
bool continuation_applies(std::uint8_t use_extrapolation, const core::FlowTail& tail,
                          core::WorkMode work_mode, double signal) {
    // The signal must be strictly above x2, so at x2 itself the polynomial is used; the line
    // starts at (x2, y2), so it joins the polynomial without a step.
    return use_extrapolation == 1 && tail.valid == 1 && tail.x2 < signal &&
           work_mode != core::WorkMode::full_calibration;
}

double continued_flow(const core::FlowTail& tail, double signal) {
    return tail.y2 + (signal - tail.x2) * tail.slope;
}

}  // namespace

void session_find_turning_point(core::ses& s) {
    s.exp_tail = continuation(s.exp_coef, kExpTailX1, kExpTailX2);
}

void isession_find_turning_point(core::ses& s) {
    s.ins_tail = continuation(s.ins_coef, kInsTailX1, kInsTailX2);
}

void compute_session_continuations(core::ses& session) {
    session_find_turning_point(session);
    isession_find_turning_point(session);
}

ConvertedFlow expiratory_flow(const core::ses& s, const FlowSwitches& sw, core::WorkMode work_mode,
                              double exp_signal) {
    if (sw.use_table_calibration == 1) {
        // The table switch wins even when no table is given; the flow is then 0, still reported as
        // the table formula.
        if (sw.flow_table == nullptr) return {0, FlowFormula::table};
        return {calibration::table_flow(*sw.flow_table, exp_signal), FlowFormula::table};
    }
    if (continuation_applies(sw.exp_use_extrapolation, s.exp_tail, work_mode, exp_signal)) {
        return {continued_flow(s.exp_tail, exp_signal), FlowFormula::continuation};
    }
    return {flow_polynomial(s.exp_coef, exp_signal), FlowFormula::polynomial};
}

ConvertedFlow inspiratory_flow(const core::ses& s, const FlowSwitches& sw, core::WorkMode work_mode,
                               double insp_signal) {
    if (continuation_applies(sw.insp_use_extrapolation, s.ins_tail, work_mode, insp_signal)) {
        return {continued_flow(s.ins_tail, insp_signal), FlowFormula::continuation};
    }
    return {flow_polynomial(s.ins_coef, insp_signal), FlowFormula::polynomial};
}

}  // namespace spiro::device
