/*
 * Computes the curve quality measure: the polynomial is evaluated in long double at each count
 * 1..300 and the absolute steps between neighbouring counts are summed.
 */
#include "calibration/curve_quality.h"

#include <cmath>

namespace spiro::calibration {

namespace {
long double polynomial(const std::array<double, kStoredCoefficients>& c, long double x) {
    // Horner form of c1·x + c2·x² + ... + c5·x⁵ (no constant term).
    long double value = 0.0L;
    // Multiplying by x after each addition, the last included, leaves no constant term: c1 = 0.1,
    // rest 0, gives f(3) = 0.3.
    for (int k = kStoredCoefficients - 1; k >= 0; --k) value = (value + static_cast<long double>(c[k])) * x;
    return value;
}
}  // namespace

long double curve_variation(const std::array<double, kStoredCoefficients>& c1_to_c5) {
    long double total = 0.0L;
    long double previous = 0.0L;  // f(0) = 0
    for (int x = 1; x <= kCurveQualityCounts; ++x) {
        const long double value = polynomial(c1_to_c5, static_cast<long double>(x));
        total += std::fabs(value - previous);
        previous = value;
    }
    return total;
}

}  // namespace spiro::calibration
