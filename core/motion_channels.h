#pragma once
// The consultation's `channel_flag` (`ses`, stored in the consultation file): whether its tests carry the
// three motion channels of a spirometer with a motion sensor.
#include <cstdint>

namespace spiro::core {

inline constexpr std::uint8_t kMotionChannelFlag = 60;  // the tests carry the motion channels
inline constexpr std::uint8_t kNoMotionChannels = 0;

// The flag of tests recorded by a spirometer with (`motion_sensor`) or without a motion sensor.
constexpr std::uint8_t motion_channel_flag(bool motion_sensor) {
    return motion_sensor ? kMotionChannelFlag : kNoMotionChannels;
}

}  // namespace spiro::core
