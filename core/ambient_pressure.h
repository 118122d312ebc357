#pragma once
// The range of barometric pressures the program accepts. The BTPS factor (P − PH2O) / (P − 47) turns
// negative below 47 mmHg, so that expiration would count as inspiration; every pressure that can reach it
// (the settings file, a recalled consultation, the climate readings) is kept to this range.
#include <cstdint>

namespace spiro::core {

// A range of barometric pressures in mmHg, both ends included.
struct PressureRange {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    constexpr bool contains(std::int32_t mmhg) const { return mmhg >= lowest && mmhg <= highest; }
};

inline constexpr PressureRange kAcceptedPressures{150, 2000};
inline constexpr std::int32_t kLowestPressure = kAcceptedPressures.lowest;    // mmHg
inline constexpr std::int32_t kHighestPressure = kAcceptedPressures.highest;  // mmHg

inline bool pressure_in_range(std::int32_t mmhg) {
    return kAcceptedPressures.contains(mmhg);
}

}  // namespace spiro::core
