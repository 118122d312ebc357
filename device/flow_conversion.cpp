#include "device/flow_conversion.h"

#include <cmath>

#include "calibration/flow_lookup_table.h"

namespace spiro::device {

double flow_polynomial(const std::array<double, 8>& c, double x) {
    return x * (c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4]))));
}

namespace {

struct Tail {
    std::int32_t x1, x2, x_end;
    double y1, y2, slope, y_end;
};

Tail continuation(const std::array<double, 8>& c, std::int32_t x1, std::int32_t x2) {
    Tail t{x1, x2, kTailXEnd, flow_polynomial(c, x1), flow_polynomial(c, x2), 0, 0};
    t.slope = std::fabs(t.y2 - t.y1) / (x2 - x1);
    t.y_end = t.y2 + t.slope * (kTailXEnd - x2);
    return t;
}

}  // namespace

void session_find_turning_point(core::ses& s) {
    const Tail t = continuation(s.exp_coef, kExpTailX1, kExpTailX2);
    s.exp_tail_x1 = t.x1;
    s.exp_tail_y1 = t.y1;
    s.exp_tail_x2 = t.x2;
    s.exp_tail_y2 = t.y2;
    s.exp_tail_x_end = t.x_end;
    s.exp_tail_y_end = t.y_end;
    s.exp_tail_slope = t.slope;
    s.exp_tail_valid = 1;
}

void isession_find_turning_point(core::ses& s) {
    const Tail t = continuation(s.ins_coef, kInsTailX1, kInsTailX2);
    s.ins_tail_x1 = t.x1;
    s.ins_tail_y1 = t.y1;
    s.ins_tail_x2 = t.x2;
    s.ins_tail_y2 = t.y2;
    s.ins_tail_x_end = t.x_end;
    s.ins_tail_y_end = t.y_end;
    s.ins_tail_slope = t.slope;
    s.ins_tail_valid = 1;
}

void compute_session_continuations(core::ses& session) {
    session_find_turning_point(session);
    isession_find_turning_point(session);
}

ConvertedFlow expiratory_flow(const core::ses& s, const FlowSwitches& sw, core::WorkMode work_mode,
                              double exp_signal) {
    if (sw.use_table_calibration == 1) {
        if (sw.flow_table == nullptr) return {0, FlowFormula::table};
        return {calibration::table_flow(*sw.flow_table, exp_signal), FlowFormula::table};
    }
    if (sw.exp_use_extrapolation == 1 && s.exp_tail_valid == 1 && s.exp_tail_x2 < exp_signal &&
        work_mode != core::WorkMode::full_calibration) {
        return {s.exp_tail_y2 + (exp_signal - s.exp_tail_x2) * s.exp_tail_slope, FlowFormula::continuation};
    }
    return {flow_polynomial(s.exp_coef, exp_signal), FlowFormula::polynomial};
}

ConvertedFlow inspiratory_flow(const core::ses& s, const FlowSwitches& sw, core::WorkMode work_mode,
                               double insp_signal) {
    if (sw.insp_use_extrapolation == 1 && s.ins_tail_valid == 1 && s.ins_tail_x2 < insp_signal &&
        work_mode != core::WorkMode::full_calibration) {
        return {s.ins_tail_y2 + (insp_signal - s.ins_tail_x2) * s.ins_tail_slope, FlowFormula::continuation};
    }
    return {flow_polynomial(s.ins_coef, insp_signal), FlowFormula::polynomial};
}

}  // namespace spiro::device
