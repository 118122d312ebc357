#pragma once
// The codes the settings record (`sett`, core/settings_record.h) stores for its two-way choices, as
// settings.spi holds them.
#include <cstdint>

namespace spiro::core {

// `unit_type`: the units heights and weights are shown and typed in.
inline constexpr std::int32_t kUnitTypeMetric = 100;    // centimetres and kilograms
inline constexpr std::int32_t kUnitTypeImperial = 101;  // inches and pounds

// `spiro_mode`: which forced-expiration values the tables show.
inline constexpr std::int32_t kSpiroModePcp = 100;     // FEV6 instead of FVC (FEV1, FEV6, FEV1/FEV6)
inline constexpr std::int32_t kSpiroModeNormal = 101;  // the full set of values

// `recalculate`: whether stored strokes are re-calculated after a calibration.
inline constexpr std::uint8_t kRecalculateOn = 101;
inline constexpr std::uint8_t kRecalculateOff = 100;

}  // namespace spiro::core
