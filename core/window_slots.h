#pragma once
// Remembered window positions: sixteen slots, each a left and top. A window that owns a slot places itself
// there when it is created; the settings file keeps the slots.
#include <array>
#include <cstdint>

namespace spiro::core {

inline constexpr int kWindowSlotCount = 16;

// Position of each slot when none is remembered (slot 0, 11, 12 and 14 belong to no window).
inline constexpr std::array<std::int32_t, kWindowSlotCount> kDefaultWindowLeft = {
    327, 26, 149, 31, 280, 246, 33, 225, 10, 29, 4, 132, 103, 9, 101, 200};
inline constexpr std::array<std::int32_t, kWindowSlotCount> kDefaultWindowTop = {
    158, 1, 48, 120, 303, 177, 15, 26, 26, 22, 27, 152, 168, 9, 168, 1};

}  // namespace spiro::core
