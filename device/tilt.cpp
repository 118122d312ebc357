#include "device/tilt.h"

#include <cmath>

namespace spiro::device {

namespace {

constexpr double kDegreesPerRadian = 57.295779;

// arctan(a / √(b² + c²)) in degrees. atan2 gives the same angle, ±90 when b and c are both 0, and 0 (level)
// when all three are 0, where the quotient would be undefined.
double axis_angle(double a, double b, double c) {
    return std::atan2(a, std::sqrt(b * b + c * c)) * kDegreesPerRadian;
}

// Folds one axis angle `a` (A_x for tilt_x, A_z for tilt_z; `ay` is A_y) past ±65 degrees and, when the
// sensor faces down (A_y above 0), beyond ±90, so that roll and pitch stay continuous over a whole turn.
void fold(double& tilt, double a, double ay) {
    if (a > 65) tilt = ay + 90;
    if (a < -65) tilt = -(ay + 90);
    if (ay > 0) {
        if (a > 0 && a < 65) tilt = 180 - a;
        if (a > -65 && a < 0) tilt = -(a + 180);
    }
}

double mean(const std::array<double, kTiltHistory + 1>& history) {
    double sum = 0;
    for (int i = 1; i <= kTiltHistory; ++i) sum += history[static_cast<std::size_t>(i)];
    return sum / kTiltHistory;
}

}  // namespace

void calculate_acceleration(TiltState& t, double x, double y, double z) {
    const double ax = x - 127, ay = y - 127, az = z - 127;
    const double angle_x = axis_angle(ax, ay, az);
    const double angle_y = axis_angle(ay, ax, az);
    const double angle_z = axis_angle(az, ax, ay);
    t.tilt_x = angle_x;
    t.tilt_y = angle_y;
    t.tilt_z = angle_z;

    if (angle_y < 65) {
        if (std::fabs(angle_z) < 35) fold(t.tilt_x, angle_x, angle_y);
        if (std::fabs(angle_x) < 35) fold(t.tilt_z, angle_z, angle_y);
    }
    if (angle_y > 65) {
        t.tilt_x = angle_y + 90;
        t.tilt_z = 0;
    }

    t.history_index = t.history_index >= kTiltHistory || t.history_index < 1 ? 1 : t.history_index + 1;
    const auto i = static_cast<std::size_t>(t.history_index);
    t.history_x[i] = t.tilt_x;
    t.history_y[i] = t.tilt_y;
    t.history_z[i] = t.tilt_z;
    t.tilt_roll = mean(t.history_x) - t.accel_up_x;
    t.tilt_mean_y = mean(t.history_y);
    t.tilt_pitch = mean(t.history_z) - t.accel_up_z;
}

}  // namespace spiro::device
