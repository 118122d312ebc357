#pragma once
// The simulated devices the program attaches for a demonstration without hardware. The environment
// variable SPIROMETER_SIMULATOR names them, separated by commas (case and blanks do not matter):
//   spiro100  "Cumbra spiro 100"         mobile   "Cumbra spiro mobile" (radio, motion sensor)
//   ver5      "Brevix Spirometer Ver5"   brevix   "Brevix Spirometer" (nine-byte reports)
//   climate   "Cumbra climate"           weather  "Weather Station"
// "1" stands for spiro100. Each spirometer behaves as a device with a person at it: it rests at its baseline
// (with the sensor's noise) until a test starts, then rests on through Start's baseline and performs the
// test's manoeuvre once (a forced expiration and a full inspiration, or for a slow vital capacity test quiet
// breaths, a full slow inspiration and a full slow expiration), then rests again; or, while the program runs
// a syringe calibration (or always, when SPIROMETER_SIMULATOR_STROKES says "syringe"), it blows 3-litre
// syringe strokes at ten speeds in a loop. A spirometer with memory keeps what the program writes into it in
// a file of the data folder (kept_memory.h), so that a calibration written into it survives a restart.
#include <chrono>
#include <filesystem>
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
// What the simulated spirometers blow: "syringe" always syringe strokes, "forced" always a person's
// manoeuvres; unset, empty or "auto": a person's manoeuvres, and syringe strokes while a calibration runs.
inline constexpr const char* kStrokesVariable = "SPIROMETER_SIMULATOR_STROKES";

// The two demonstrations of a simulated spirometer: a person who rests and performs a manoeuvre at each
// test's start, or a calibration syringe pushed and pulled in a loop.
enum class Demonstration { patient, syringe };

// The manoeuvres the person performs: the forced one for forced and ventilation tests, the slow one for slow
// vital capacity tests.
enum class Manoeuvre { forced, slow_vital_capacity };

// How long the person rests after a test's start before the manoeuvre: Start takes its zero-flow baseline
// first (samples 0..475 of the test, 1.42 s at 335 Hz; device/baseline.h) after some 110 ms of start
// commands and waits (workstation/recording_workflow.h), and the baseline must be quiet. Three seconds
// leave more than a second to spare.
inline constexpr std::chrono::milliseconds kRestAfterStart{3000};

struct StrokeChoice {
    std::optional<Demonstration> fixed;  // none: the program's work mode chooses
    std::string error;                   // an unknown value: named here, and the work mode chooses
};
StrokeChoice stroke_choice_from_setting(std::string_view value);

struct SimulatedDevices {
    std::vector<std::shared_ptr<platform::hid::SimulatedDeviceModel>> models;
    std::string error;  // set when the value names an unknown device; no model is built then
    // Why a spirometer's kept memory was not taken (it then starts with the memory it was made with).
    std::string memory_error;
};

// The devices `value` names, each spirometer resting with a person at it (Demonstration::patient). With
// `data_folder`, each spirometer keeps its memory there (kept_memory_file).
SimulatedDevices devices_from_setting(std::string_view value,
                                      const std::optional<std::filesystem::path>& data_folder = std::nullopt);

// Attaches the devices `value` names to `bus`; returns the error text, empty when all went well (nothing is
// attached when a name is unknown).
std::string attach_from_setting(platform::hid::SimulatedHidBus& bus, std::string_view value);

class SimulatedSpirometer;
// The spirometer a name of the setting gives, resting at its baseline until a script is played: for
// scripted sessions. None for a name that is not a spirometer. With `data_folder` it keeps its memory there
// (a kept memory that cannot be taken is left aside: the spirometer starts with the memory it was made with).
std::shared_ptr<SimulatedSpirometer> quiet_spirometer(
    std::string_view name, const std::optional<std::filesystem::path>& data_folder = std::nullopt);

// The forced demonstration: a quiet baseline of 8 s, a forced expiration of 4.2 L at 8.5 L/s and a full
// inspiration, then a rest of 6 s; the benchmarks loop it.
SpirometerScript demonstration_script(int sample_rate = 335, int baseline = 512);
// What the person at the device does between tests: rests at the baseline, with the sensor's noise of ± 1
// count; looped.
SpirometerScript resting_script(int sample_rate = 335, int baseline = 512);
// What the person does at a test's start: rests for kRestAfterStart (with the noise), then performs
// `manoeuvre`: the forced expiration of the demonstration with its full inspiration, or the slow vital
// capacity manoeuvre (three quiet breaths of 0.6 L, a full slow inspiration of 3 L over 4 s, a full slow
// expiration of 4.5 L over 10 s).
SpirometerScript manoeuvre_script(Manoeuvre manoeuvre, int sample_rate = 335, int baseline = 512);

// A 3-litre calibration syringe pushed and pulled ten times, each stroke (out and back) lasting 1.0 s, 1.2 s,
// ... 2.8 s, so that ten strokes in a row cover the flows a full calibration fits (about 1.7 to 4.7 L/s).
// Each stroke follows a rest of 5 s: long enough for the stroke sequencer to see the stroke end (500 quiet
// samples), press End, Accept and Start, and for Start to take its baseline (476 samples) before the next.
SpirometerScript syringe_script(int sample_rate = 335, int baseline = 512);
inline constexpr int kSyringeSpeeds = 10;

// The spirometer loops the demonstration `kind` from its next sample on (what still plays is dropped): the
// syringe strokes, or the person's rest.
void demonstrate(SimulatedSpirometer& spirometer, Demonstration kind);
// The person at the spirometer starts `manoeuvre` (manoeuvre_script) from the next sample on, dropping what
// still played; then rests again.
void perform(SimulatedSpirometer& spirometer, Manoeuvre manoeuvre);

}  // namespace spiro::device::simulator
