/*
 * Computes the BTPS factors. A temperature is held to the table's 0..45 °C range, the table gives
 * the water-vapour pressure, and the factor formula uses it. The exp and ins wrappers each pick
 * one temperature, and set_session_btps_factors stores both factors in the session.
 */
#include "device/btps.h"

#include <algorithm>
#include <array>

namespace spiro::device {

namespace {

// PH2O by whole degree, 0..45 °C.
constexpr std::array<std::int32_t, 46> kWaterVapour = {
    5,  5,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 11, 11, 12, 13, 14, 15, 15, 16, 18, 19, 20,
    21, 22, 24, 25, 27, 28, 30, 32, 34, 36, 38, 40, 42, 45, 47, 50, 52, 55, 55, 55, 55, 55, 55};

}  // namespace

std::int32_t water_vapour_pressure(std::int32_t celsius) {
    const std::int32_t t =
        std::clamp<std::int32_t>(celsius, 0, static_cast<std::int32_t>(kWaterVapour.size()) - 1);
    return kWaterVapour[static_cast<std::size_t>(t)];
}

double btps_factor(std::int32_t pressure, std::int32_t celsius) {
    const double w = water_vapour_pressure(celsius);
    // At 47 the denominator P − 47 would be zero, so 48 is used instead.
    const double p = pressure == 47 ? 48.0 : static_cast<double>(pressure);
    const double kelvin = celsius + 273.0;
    if (kelvin == 0) return 1.0;
    // At 37 °C the temperature term 310 / 310 is 1, so the factor reduces to (P − PH2O) / (P −
    // 47).
    return (p - w) * 310.0 / ((p - 47.0) * kelvin);
}

double btps_exp(std::int32_t pressure, std::int32_t /*room_temp*/, std::int32_t flow_temp) {
    return btps_factor(pressure, flow_temp);
}

double btps_ins(std::int32_t pressure, std::int32_t room_temp, std::int32_t /*flow_temp*/) {
    return btps_factor(pressure, room_temp);
}

void set_session_btps_factors(core::ses& s) {
    s.btps_exp_factor = btps_exp(s.pressure, s.room_temp, s.flow_temp);
    s.btps_ins_factor = btps_ins(s.pressure, s.room_temp, s.flow_temp);
}

}  // namespace spiro::device
