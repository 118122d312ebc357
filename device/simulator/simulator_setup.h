#pragma once
// The simulated devices the program attaches for a demonstration without hardware. The environment
// variable SPIROMETER_SIMULATOR names them, separated by commas (case and blanks do not matter):
//   spiro100  "Cumbra spiro 100"         mobile   "Cumbra spiro mobile" (radio, motion sensor)
//   ver5      "Brevix Spirometer Ver5"   brevix   "Brevix Spirometer" (nine-byte reports)
//   climate   "Cumbra climate"           weather  "Weather Station"
// "1" stands for spiro100. Each spirometer loops a demonstration script: a quiet baseline, then a forced
// expiration and a full inspiration, then a rest; or, while the program runs a syringe calibration (or
// always, when SPIROMETER_SIMULATOR_STROKES says "syringe"), 3-litre syringe strokes at ten speeds.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/simulator/spirometer_script.h"
#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_device_model.h"

namespace spiro::device::simulator {

inline constexpr const char* kSimulatorVariable = "SPIROMETER_SIMULATOR";
// What the simulated spirometers blow: "syringe" always syringe strokes, "forced" always forced manoeuvres;
// unset, empty or "auto": forced manoeuvres, and syringe strokes while a calibration runs.
inline constexpr const char* kStrokesVariable = "SPIROMETER_SIMULATOR_STROKES";

// The two demonstrations of a simulated spirometer.
enum class Demonstration { forced, syringe };

struct StrokeChoice {
    std::optional<Demonstration> fixed;  // none: the program's work mode chooses
    std::string error;                   // an unknown value: named here, and the work mode chooses
};
StrokeChoice stroke_choice_from_setting(std::string_view value);

struct SimulatedDevices {
    std::vector<std::shared_ptr<platform::hid::SimulatedDeviceModel>> models;
    std::string error;  // set when the value names an unknown device; no model is built then
};

SimulatedDevices devices_from_setting(std::string_view value);

// Attaches the devices `value` names to `bus`; returns the error text, empty when all went well (nothing is
// attached when a name is unknown).
std::string attach_from_setting(platform::hid::SimulatedHidBus& bus, std::string_view value);

class SimulatedSpirometer;
// The spirometer a name of the setting gives, resting at its baseline until a script is played: for
// scripted sessions. None for a name that is not a spirometer.
std::shared_ptr<SimulatedSpirometer> quiet_spirometer(std::string_view name);

SpirometerScript demonstration_script(int sample_rate = 335, int baseline = 512);

// A 3-litre calibration syringe pushed and pulled ten times, each stroke (out and back) lasting 1.0 s, 1.2 s,
// ... 2.8 s, so that ten strokes in a row cover the flows a full calibration fits (about 1.7 to 4.7 L/s).
// Each stroke follows a rest of 5 s: long enough for the stroke sequencer to see the stroke end (500 quiet
// samples), press End, Accept and Start, and for Start to take its baseline (476 samples) before the next.
SpirometerScript syringe_script(int sample_rate = 335, int baseline = 512);
inline constexpr int kSyringeSpeeds = 10;

// The spirometer loops the demonstration `kind` from its next sample on (what still plays is dropped).
void demonstrate(SimulatedSpirometer& spirometer, Demonstration kind);

}  // namespace spiro::device::simulator
