/*
 * Inverts the calibration polynomials by table. FlowToCounts lists the flow of every signal from 0
 * up to the room left above the baseline (expiration) and below it (inspiration). count_for and
 * flow_of look flows and counts up in those lists. Each list rises strictly, which the binary
 * search in nearest_signal needs.
 */
#include "device/simulator/sensor_calibration.h"

#include <algorithm>
#include <cmath>

namespace spiro::device::simulator {
namespace {

// Flows of signal 0, 1, ..., `max_signal`, cut where the polynomial stops rising, so that every flow has
// one signal.
std::vector<double> rising_flows(const std::array<double, 5>& coefficients, int max_signal) {
    std::vector<double> flows{0.0};
    for (int s = 1; s <= max_signal; ++s) {
        const double flow = polynomial_flow(coefficients, s);
        // Stops at the first signal whose flow does not rise, or is NaN, so a list may end well
        // before max_signal.
        if (!(flow > flows.back())) break;
        flows.push_back(flow);
    }
    return flows;
}

}  // namespace

SensorCalibration default_sensor_calibration() {
    return {{0.0869386968993765, -0.000482494293752666, 3.97020008182745e-06, -1.65704084684709e-08,
             2.42155393340212e-11},
            {0.0754008684119769, -0.00025524387897886, 4.54741893613945e-07, 0.0, 0.0}};
}

double polynomial_flow(const std::array<double, 5>& c, double s) {
    return s * (c[0] + s * (c[1] + s * (c[2] + s * (c[3] + s * c[4]))));
}

FlowToCounts::FlowToCounts(const SensorCalibration& calibration, int baseline)
    : baseline_(std::clamp(baseline, 0, kMaxCount)),
      expiratory_flows_(rising_flows(calibration.expiratory, kMaxCount - baseline_)),
      inspiratory_flows_(rising_flows(calibration.inspiratory, baseline_)) {}

int FlowToCounts::count_for(double flow) const {
    // NaN, infinite and zero flow all give the baseline.
    if (!std::isfinite(flow) || flow == 0.0) return baseline_;
    if (flow > 0) return baseline_ + nearest_signal(expiratory_flows_, flow);
    return baseline_ - nearest_signal(inspiratory_flows_, -flow);
}

double FlowToCounts::flow_of(int count) const {
    const int signal = count - baseline_;
    if (signal > 0) {
        // Signals beyond a list's end clamp to its last flow, so flow_of inverts count_for only
        // within the lists.
        return expiratory_flows_[static_cast<std::size_t>(
            std::min(signal, static_cast<int>(expiratory_flows_.size()) - 1))];
    }
    if (signal < 0) {
        return -inspiratory_flows_[static_cast<std::size_t>(
            std::min(-signal, static_cast<int>(inspiratory_flows_.size()) - 1))];
    }
    return 0;
}

int FlowToCounts::nearest_signal(const std::vector<double>& flows, double flow) {
    const auto above = std::lower_bound(flows.begin(), flows.end(), flow);
    if (above == flows.end()) return static_cast<int>(flows.size()) - 1;
    const auto index = static_cast<int>(above - flows.begin());
    if (index == 0) return 0;
    // Picks the nearer neighbour, the lower one on a tie.
    return (*above - flow) < (flow - *(above - 1)) ? index : index - 1;
}

}  // namespace spiro::device::simulator
