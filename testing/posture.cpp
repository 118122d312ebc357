/*
 * Turns the averaged tilts into the posture tick's view, and the latest tilts into stored
 * up-orientation bytes.
 */
#include "testing/posture.h"

#include <cmath>

namespace spiro::testing {

PostureView posture_view(double tilt_roll, double tilt_pitch) {
    PostureView view;
    view.model_pitch = tilt_roll;
    view.model_roll = tilt_pitch;
    const auto warn = [&view](const char* text) {
        view.text = text;
        view.ring_red = true;
    };
    // The checks run in this order and each overwrites the text, so a left lean beats a forward
    // one.
    if (tilt_roll < -kRollLimit) warn("Do not lean too far forward");
    if (tilt_roll > kRollLimit) warn("Do not lean too far backward");
    if (tilt_pitch > kPitchLimit) warn("Do not lean too far right");
    if (tilt_pitch < -kPitchLimit) warn("Do not lean too far left");
    return view;
}

UpOrientation up_orientation(double tilt_x, double tilt_y, double tilt_z) {
    UpOrientation up;
    const double tilts[3] = {tilt_x, tilt_y, tilt_z};
    for (std::size_t k = 0; k < 3; ++k) {
        // A tilt that is not a number stores the level byte rather than an undefined conversion.
        const double value = std::isfinite(tilts[k]) ? std::trunc(tilts[k] + 128 + 0.5) : 128;
        // fmod keeps the value within ±65536 before the integer cast. For example, −200 gives
        // −71.5, which truncates to −71, wraps to byte 185 and gives offset 57; 3.4 gives byte 131
        // and offset 3.
        const auto whole = static_cast<std::int64_t>(std::fmod(value, 65536.0));
        up.bytes[k] = static_cast<std::uint8_t>(((whole % 256) + 256) % 256);
        up.offsets[k] = up.bytes[k] - 128;
    }
    return up;
}

}  // namespace spiro::testing
