#pragma once
// The range of barometric pressures the program accepts. The BTPS factor (P − PH2O) / (P − 47) turns
// negative below 47 mmHg, so that expiration would count as inspiration; every pressure that can reach it
// (the settings file, a recalled consultation, the climate readings) is kept to this range.
#include <cstdint>

namespace spiro::core {

inline constexpr std::int32_t kLowestPressure = 150;    // mmHg
inline constexpr std::int32_t kHighestPressure = 2000;  // mmHg

inline bool pressure_in_range(std::int32_t mmhg) {
    return mmhg >= kLowestPressure && mmhg <= kHighestPressure;
}

}  // namespace spiro::core
