#pragma once
// Height and weight in the other unit system, as the patient form converts them: the value times or divided
// by 2.54 (cm per inch) or 2.205 (lbs per kg), then 0.5 added and the fraction cut; results beyond the
// int32 range are held at its ends.
#include <cstdint>

namespace spiro::core {

std::int32_t round_half_up(double value);

inline std::int32_t inches_from_cm(std::int32_t cm) {
    return round_half_up(cm / 2.54);
}
inline std::int32_t cm_from_inches(std::int32_t inches) {
    return round_half_up(inches * 2.54);
}
inline std::int32_t lbs_from_kg(std::int32_t kg) {
    return round_half_up(kg * 2.205);
}
inline std::int32_t kg_from_lbs(std::int32_t lbs) {
    return round_half_up(lbs / 2.205);
}

}  // namespace spiro::core
