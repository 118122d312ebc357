#pragma once
// The simulated devices the program attaches for a demonstration without hardware. The environment
// variable SPIROMETER_SIMULATOR names them, separated by commas (case and blanks do not matter):
//   spiro100  "Cumbra spiro 100"         mobile   "Cumbra spiro mobile" (radio, motion sensor)
//   ver5      "Brevix Spirometer Ver5"   brevix   "Brevix Spirometer" (nine-byte reports)
//   climate   "Cumbra climate"           weather  "Weather Station"
// "1" stands for spiro100. Each spirometer loops a demonstration script: a quiet baseline, then a forced
// expiration and a full inspiration, then a rest.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/simulator/spirometer_script.h"
#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_device_model.h"

namespace spiro::device::simulator {

inline constexpr const char* kSimulatorVariable = "SPIROMETER_SIMULATOR";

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

}  // namespace spiro::device::simulator
