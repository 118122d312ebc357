#pragma once
// Which pressure of a reading the ambient values take. The pressure of a reading (a climate device's, a
// weather station's or the base's `weather_pressure_mmhg`) reaches the settings and the patient window only
// inside this range; outside it the settings' pressure stands. 300 to 1500 mmHg is what the patient
// window's pressure box holds, so a reading is never shown or saved as another value; it lies inside the
// range a new consultation's weather accepts (100 to 1500) and the settings window's box (0 to 2000), and
// inside the range the BTPS factor takes (core/ambient_pressure.h).
#include <cstdint>

#include "core/ambient_pressure.h"

namespace spiro::device {

inline constexpr core::PressureRange kReadPressures{300, 1500};
static_assert(core::kAcceptedPressures.contains(kReadPressures.lowest) &&
                  core::kAcceptedPressures.contains(kReadPressures.highest),
              "a usable reading is a pressure the program accepts");

inline bool read_pressure_usable(std::int32_t mmhg) {
    return kReadPressures.contains(mmhg);
}

}  // namespace spiro::device
