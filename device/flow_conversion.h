#pragma once
// Raw counts to flow. Flow in L/s is a fifth-order polynomial of the signal (the smoothed sample's distance
// from the baseline in raw counts) with no constant term, one set of coefficients for expiration and one for
// inspiration. Flow is always converted with the session's coefficients, so that a test recalled from its
// file gives the values shown while it was recorded.
//
// Above a limit count the polynomial can be replaced by a straight continuation (the "extrapolated line"):
// expiration above 390 counts along the slope between 370 and 390, inspiration above 290 along the slope
// between 270 and 290. Expiration can instead be read from a lookup table, which then wins.
#include <array>
#include <cstdint>

#include "core/consultation_store.h"

namespace spiro::device {

inline constexpr int kFlowTableEntries = 1025;  // raw counts 0..1024 cover every signal
using FlowTable = std::array<double, kFlowTableEntries>;

// The calibration switches that choose the formula, and the lookup table.
struct FlowSwitches {
    std::uint8_t exp_use_extrapolation = 0;   // 1: expiratory straight continuation in use
    std::uint8_t insp_use_extrapolation = 0;  // 1: inspiratory straight continuation in use
    std::uint8_t use_table_calibration = 0;   // 1: expiratory flow from flow_table
    std::uint8_t show_flow_segments = 0;      // 1: the live pen shows which formula was used
    const FlowTable* flow_table = nullptr;    // read only while use_table_calibration is 1; none gives 0
};

enum class FlowFormula { polynomial, continuation, table };

struct ConvertedFlow {
    double flow = 0;  // L/s, before any BTPS factor
    FlowFormula formula = FlowFormula::polynomial;
};

// The continuation anchors of the session records.
inline constexpr int kExpTailX1 = 370, kExpTailX2 = 390;
inline constexpr int kInsTailX1 = 270, kInsTailX2 = 290;
inline constexpr int kTailXEnd = 500;

// c1·x + c2·x² + c3·x³ + c4·x⁴ + c5·x⁵ with c1..c5 = c[0..4].
double flow_polynomial(const std::array<double, 8>& c, double x);

// The session's straight continuation records, computed from its coefficients: x1, y1 = f(x1), x2 = L,
// y2 = f(L), slope = |y2 − y1| / 20, the end count 500 with y_end = y2 + slope × (500 − L), valid 1.
void session_find_turning_point(core::ses& session);   // expiratory, anchors 370/390
void isession_find_turning_point(core::ses& session);  // inspiratory, anchors 270/290
void compute_session_continuations(core::ses& session);

// Expiratory flow for a signal above the baseline. The continuation applies when its switch is 1, the
// session's record is valid, the signal is above its limit and the work mode is not 3 (full calibration);
// the table, when in use, wins. A signal whose table entry lies outside 0..1024 gives 0 flow in table mode
// (an edited end entry must not stand for every count beyond the table).
ConvertedFlow expiratory_flow(const core::ses& session, const FlowSwitches& switches,
                              core::WorkMode work_mode, double exp_signal);
// Inspiratory flow (positive) for a signal below the baseline (positive distance). No table.
ConvertedFlow inspiratory_flow(const core::ses& session, const FlowSwitches& switches,
                               core::WorkMode work_mode, double insp_signal);

}  // namespace spiro::device
