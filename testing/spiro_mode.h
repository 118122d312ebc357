#pragma once
// The settings' `spiro_mode`: which forced-expiration values the tables show.
#include <cstdint>

namespace spiro::testing {

inline constexpr std::int32_t kSpiroModePcp = 100;     // FEV6 instead of FVC (FEV1, FEV6, FEV1/FEV6)
inline constexpr std::int32_t kSpiroModeNormal = 101;  // the full set of values

}  // namespace spiro::testing
