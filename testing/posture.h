#pragma once
// The 3D posture display of radio spirometers: what the 50 ms posture tick shows for the averaged tilts
// (the model's angles, the ring's colour, the warning), and the bytes and offsets of the up orientation a
// double-click stores.
#include <array>
#include <cstdint>
#include <string>

namespace spiro::testing {

// Beyond these tilts (degrees, strictly) the patient leans too far.
inline constexpr double kRollLimit = 30;
inline constexpr double kPitchLimit = 25;
inline constexpr const char* kHoldSteadyText = "Please hold spirometer steady";  // before the first tick
inline constexpr const char* kUpStoredCaption = "Revez 3D - XYZ UP Stored";
inline constexpr int kUpOrientationAddress = 60;  // EEPROM bytes 60..62

struct PostureView {
    double model_pitch = 0;  // degrees: the averaged roll turns the model's pitch
    double model_roll = 0;   // degrees: the averaged pitch turns its roll
    bool ring_red = false;   // blue otherwise
    std::string text;        // the head-up text, empty when the posture is fine
};

// One posture tick from `tilt_roll` and `tilt_pitch`; the later warning wins when two apply.
PostureView posture_view(double tilt_roll, double tilt_pitch);

// The up orientation from the latest report's tilts: trunc(tilt + 128 + 0.5) modulo 256 per axis, and the
// offsets (byte − 128) the averaged tilts are taken against from then on.
struct UpOrientation {
    std::array<std::uint8_t, 3> bytes{};
    std::array<std::int32_t, 3> offsets{};
};
UpOrientation up_orientation(double tilt_x, double tilt_y, double tilt_z);

}  // namespace spiro::testing
