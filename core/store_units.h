#pragma once
// The units of the consultation store's volume and flow series (`vol_flow_point`) and of a trial segment's
// stored levels: a volume is held as litres × 30 (units of 1/30 L) and a flow as litres per second × 15
// (units of 1/15 L/s), expiration being negative flow. The main graph draws one window unit per store unit.
// The scales are whole numbers, so `units * kVolumeUnitsPerLitre` keeps the type of `units`: an integer grid
// step stays an integer and a double converts exactly as a written 30 would.

namespace spiro::core {

inline constexpr int kVolumeUnitsPerLitre = 30;
inline constexpr int kFlowUnitsPerLitrePerSecond = 15;

// Litres of a stored volume, or of the difference of two.
constexpr double litres_from_units(double volume_units) {
    return volume_units / kVolumeUnitsPerLitre;
}
// Litres per second of a stored flow, or of the difference of two.
constexpr double litres_per_second_from_units(double flow_units) {
    return flow_units / kFlowUnitsPerLitrePerSecond;
}
// The stored volume of `litres`.
constexpr double units_from_litres(double litres) {
    return litres * kVolumeUnitsPerLitre;
}
// The stored flow of `litres_per_second`.
constexpr double units_from_litres_per_second(double litres_per_second) {
    return litres_per_second * kFlowUnitsPerLitrePerSecond;
}

}  // namespace spiro::core
