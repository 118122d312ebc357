#pragma once
// Tilt of the motion sensor (`TForm1.calculate_acceleration`). The three axes read raw counts centred on
// 127; each angle is the arc tangent of one axis against the other two, folded into a continuous roll and
// pitch, and averaged over the last 20 reports less the upright offsets read from the device at connection.
#include <array>
#include <cstdint>

namespace spiro::device {

inline constexpr int kTiltHistory = 20;

struct TiltState {
    double tilt_x = 0, tilt_y = 0, tilt_z = 0;              // degrees, this report
    double tilt_roll = 0, tilt_mean_y = 0, tilt_pitch = 0;  // degrees, means of the last 20 reports
    double accel_up_x = 0, accel_up_z = 0;                  // upright offsets
    std::array<double, kTiltHistory + 1> history_x{}, history_y{}, history_z{};  // [1..20]
    std::int32_t history_index = 0;
};

// One report's tilt from its three motion values. All three axes at exactly 127 (no acceleration sensed)
// give a level reading of 0 degrees instead of the undefined 0/0.
void calculate_acceleration(TiltState& state, double x, double y, double z);

}  // namespace spiro::device
