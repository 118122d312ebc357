#include "patients/trend_graphs.h"

#include <algorithm>
#include <cmath>

namespace spiro::patients {

namespace {
// Far beyond any picture, small enough that adding picture coordinates cannot overflow.
constexpr double kHeightBound = 1e6;

int truncated(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::trunc(std::clamp(value, -kHeightBound, kHeightBound)));
}
}  // namespace

int trend_column_x(int i, int n, int width) {
    if (n <= 0) return 0;
    return truncated(static_cast<double>(width - 100) / n * i);
}

int trend_value_height(double value, double scale) {
    return truncated(scale * value + 0.5);
}

}  // namespace spiro::patients
