#pragma once
// BTPS correction: flow measured at the sensor is brought to body conditions (37 °C, ambient pressure,
// saturated with water vapour). Factor at pressure P (mmHg) and temperature T (°C):
//   (P − PH2O(T)) × 310 / ((P − 47) × (T + 273)),
// with PH2O the water-vapour pressure in whole mmHg and P = 47 taken as 48. Expiration uses the flow
// temperature, inspiration the room temperature; humidity is not an input.
#include <cstdint>

#include "core/consultation_store.h"

namespace spiro::device {

// Water-vapour pressure in mmHg at a whole degree Celsius. The table covers 0..45 °C; a temperature outside
// it takes the nearest end of the table.
std::int32_t water_vapour_pressure(std::int32_t celsius);

// The factor at one pressure and temperature. A temperature of −273 °C would divide by zero and gives 1.
double btps_factor(std::int32_t pressure, std::int32_t celsius);

// `TForm1.btps_exp`: the factor at the flow temperature (the room temperature is not used).
double btps_exp(std::int32_t pressure, std::int32_t room_temp, std::int32_t flow_temp);
// `TForm1.BTPS_ins`: the factor at the room temperature (the flow temperature is not used).
double btps_ins(std::int32_t pressure, std::int32_t room_temp, std::int32_t flow_temp);

// btps_exp_factor and btps_ins_factor of the session from its pressure, room_temp and flow_temp.
void set_session_btps_factors(core::ses& session);

}  // namespace spiro::device
