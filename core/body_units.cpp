/*
 * Rounds by adding 0.5 and truncating, clamping to the int32 range.
 */
#include "core/body_units.h"

#include <cmath>
#include <limits>

namespace spiro::core {

std::int32_t round_half_up(double value) {
    const double rounded = std::trunc(value + 0.5);
    // The negated test also catches NaN, which maps to the int32 minimum.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (rounded > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

}  // namespace spiro::core
