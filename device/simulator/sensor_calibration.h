#pragma once
// How a simulated flow sensor turns flow into raw counts. The sensor reads a zero-flow baseline count; an
// expiratory flow f (L/s, positive) raises the count by the signal s for which the expiratory polynomial
// c1·s + c2·s² + ... + c5·s⁵ gives f, an inspiratory flow lowers it by the signal the inspiratory polynomial
// gives. With the coefficients the program uses, its conversion of the counts gives back the scripted flow
// (before its BTPS correction), to the resolution of one count.
#include <array>
#include <vector>

namespace spiro::device::simulator {

inline constexpr int kMaxCount = 1023;  // samples are 10-bit counts

struct SensorCalibration {
    std::array<double, 5> expiratory{};  // c1..c5
    std::array<double, 5> inspiratory{};
};

// The built-in default coefficients every device is delivered with.
SensorCalibration default_sensor_calibration();

// flow = c1·s + c2·s² + c3·s³ + c4·s⁴ + c5·s⁵
double polynomial_flow(const std::array<double, 5>& coefficients, double signal);

class FlowToCounts {
  public:
    FlowToCounts(const SensorCalibration& calibration, int baseline);

    // The count whose signal gives the flow nearest to `flow` (positive expiration, negative inspiration),
    // within the rising part of the polynomial and the 10-bit range.
    int count_for(double flow) const;
    // The flow a count stands for (positive expiration, negative inspiration): the inverse of count_for.
    double flow_of(int count) const;
    int baseline() const { return baseline_; }

  private:
    static int nearest_signal(const std::vector<double>& flows, double flow);

    int baseline_;
    std::vector<double> expiratory_flows_;  // flow of signal 0, 1, ... while it keeps rising
    std::vector<double> inspiratory_flows_;
};

}  // namespace spiro::device::simulator
