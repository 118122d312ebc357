/*
 * Shared numeric forms: a power that keeps the sign of a negative base, and a lower limit for
 * log-normal values.
 */
#include "predicted/equation_forms.h"

#include <cmath>

namespace spiro::predicted {

double signed_power(double base, double exponent) {
    if (exponent == 0) return 1;
    if (base == 0) return 0;
    double magnitude = std::exp(std::fabs(exponent) * std::log(std::fabs(base)));
    double value = base < 0 ? -magnitude : magnitude;
    return exponent < 0 ? 1 / value : value;
}

// Equals predicted × e^-k; the logarithm needs a positive predicted value.
double lognormal_lower_limit(double predicted, double k) {
    return std::exp(std::log(predicted) - k);
}

}  // namespace spiro::predicted
