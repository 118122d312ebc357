#pragma once
// The flow sensor's calibration: flow in L/s = c1·x + c2·x² + c3·x³ + c4·x⁴ + c5·x⁵, x the raw count away
// from the baseline, one polynomial for expiration and one for inspiration, no constant term.
#include <array>

namespace spiro::calibration {

inline constexpr int kStoredCoefficients = 5;  // c1..c5 per direction travel in files and to the device
inline constexpr int kMaxCoefficients = 8;     // fits with up to eight coefficients exist

// c1..c5 of both directions; index 0 is c1.
struct CoefficientSet {
    std::array<double, kStoredCoefficients> exp{};
    std::array<double, kStoredCoefficients> ins{};

    bool operator==(const CoefficientSet&) const = default;
};

// The built-in set `default_calibration`, used whenever a coefficient file is missing or short.
inline constexpr CoefficientSet default_calibration{
    {0.0869386968993765, -0.000482494293752666, 3.97020008182745e-06, -1.65704084684709e-08,
     2.42155393340212e-11},
    {0.0754008684119769, -0.00025524387897886, 4.54741893613945e-07, 0, 0},
};

}  // namespace spiro::calibration
