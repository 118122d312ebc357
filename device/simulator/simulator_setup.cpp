/*
 * Turns the simulator settings into device models and scripts. devices_from_setting splits a
 * comma-separated list, normalises each name and builds each model from the known_devices table;
 * each spirometer loops its resting script and, when there is a data folder, takes the kept memory
 * file named after the device. quiet_spirometer builds the same spirometers without a loop, for
 * sessions that play their own scripts. The script functions read rate and baseline from the
 * spirometer's profile, and demonstrate and perform apply them: the first replaces the loop, the
 * second plays once ahead of it.
 */
#include "device/simulator/simulator_setup.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <utility>

#include "device/simulator/climate_sensor.h"
#include "device/simulator/kept_memory.h"
#include "device/simulator/nine_byte_spirometer.h"
#include "device/simulator/sixty_five_byte_spirometer.h"

namespace spiro::device::simulator {
namespace {

using Model = std::shared_ptr<platform::hid::SimulatedDeviceModel>;

template <typename Spirometer>
Model demonstration_spirometer(SpirometerProfile profile) {
    // The resting loop uses the profile's own rate and baseline, so each demonstration spirometer
    // streams noise around its baseline from the start.
    auto spirometer = std::make_shared<Spirometer>(std::move(profile));
    spirometer->loop(resting_script(spirometer->profile().sample_rate, spirometer->profile().baseline));
    return spirometer;
}

const std::vector<std::pair<std::string, std::function<Model()>>>& known_devices() {
    // Built once, on the first call; the search takes the first matching name, and the error
    // message lists the names in this order.
    static const std::vector<std::pair<std::string, std::function<Model()>>> devices = {
        {"spiro100", [] { return demonstration_spirometer<SixtyFiveByteSpirometer>(cumbra_spiro_100()); }},
        {"mobile", [] { return demonstration_spirometer<SixtyFiveByteSpirometer>(cumbra_spiro_mobile()); }},
        {"ver5", [] { return demonstration_spirometer<SixtyFiveByteSpirometer>(brevix_spirometer_ver5()); }},
        {"brevix", [] { return demonstration_spirometer<NineByteSpirometer>(brevix_spirometer()); }},
        {"climate", [] { return std::make_shared<ClimateSensor>(ClimateSensor::Kind::climate_device); }},
        {"weather", [] { return std::make_shared<ClimateSensor>(ClimateSensor::Kind::weather_station); }},
    };
    return devices;
}

std::string normalised(std::string_view name) {
    std::string text;
    for (const char c : name) {
        // Removes every blank anywhere and lowercases the rest: " Spiro 100" becomes "spiro100".
        // The casts to unsigned char keep negative char values away from isspace and tolower.
        if (!std::isspace(static_cast<unsigned char>(c)))
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The check comes after normalising, so " 1 " also gives "spiro100" and shares its kept memory
    // file.
    return text == "1" ? "spiro100" : text;
}

}  // namespace

SimulatedDevices devices_from_setting(std::string_view value,
                                      const std::optional<std::filesystem::path>& data_folder) {
    SimulatedDevices result;
    std::size_t start = 0;
    // The condition uses <= so the text after the last comma is read; npos is clamped to the size.
    // For "brevix,,climate" the segments are "brevix", "" and "climate", and the empty one is
    // skipped, as is an empty value or a trailing comma.
    while (start <= value.size()) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        const std::string name = normalised(value.substr(start, comma - start));
        start = comma + 1;
        if (name.empty()) continue;
        const auto& devices = known_devices();
        const auto known =
            std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.first == name; });
        if (known == devices.end()) {
            std::string names;
            for (const auto& device : devices) names += (names.empty() ? "" : ", ") + device.first;
            // Devices built from earlier names are dropped, so nothing is attached, and names
            // after the unknown one are not checked.
            result.models.clear();
            // Built with += : g++ 12 warns falsely on a chain of + that starts from a temporary.
            result.error = kSimulatorVariable;
            result.error += ": unknown device \"";
            result.error += name;
            result.error += "\"; known devices: ";
            result.error += names;
            return result;
        }
        result.models.push_back(known->second());
        // Climate sensors are not spirometers, so the cast gives null and they keep no memory.
        auto* spirometer = dynamic_cast<SimulatedSpirometer*>(result.models.back().get());
        if (spirometer != nullptr && data_folder) {
            std::string error = spirometer->keep_memory_in(kept_memory_file(*data_folder, name));
            // Only the first memory error is reported; the spirometer is still attached, starting
            // with its factory memory.
            if (!error.empty() && result.memory_error.empty()) {
                result.memory_error = kSimulatorVariable;
                result.memory_error += ": the simulated ";
                result.memory_error += name;
                result.memory_error += " starts with its factory memory: ";
                result.memory_error += error;
            }
        }
    }
    return result;
}

std::string attach_from_setting(platform::hid::SimulatedHidBus& bus, std::string_view value) {
    // No data folder is passed, so these devices keep no memory file.
    SimulatedDevices devices = devices_from_setting(value);
    for (auto& model : devices.models) bus.attach(std::move(model));
    return devices.error;
}

std::shared_ptr<SimulatedSpirometer> quiet_spirometer(
    std::string_view name, const std::optional<std::filesystem::path>& data_folder) {
    // Lacks the resting loop of known_devices, so the spirometer streams its bare baseline until a
    // script is played; an unknown name or a climate device gives null.
    const std::string key = normalised(name);
    std::shared_ptr<SimulatedSpirometer> spirometer;
    if (key == "spiro100") spirometer = std::make_shared<SixtyFiveByteSpirometer>(cumbra_spiro_100());
    if (key == "mobile") spirometer = std::make_shared<SixtyFiveByteSpirometer>(cumbra_spiro_mobile());
    if (key == "ver5") spirometer = std::make_shared<SixtyFiveByteSpirometer>(brevix_spirometer_ver5());
    if (key == "brevix") spirometer = std::make_shared<NineByteSpirometer>(brevix_spirometer());
    // Whether the kept memory was taken is not reported here.
    if (spirometer && data_folder) spirometer->keep_memory_in(kept_memory_file(*data_folder, key));
    return spirometer;
}

StrokeChoice stroke_choice_from_setting(std::string_view value) {
    const std::string text = normalised(value);
    // Returns no fixed choice and no error.
    if (text.empty() || text == "auto") return {};
    if (text == "forced") return {Demonstration::patient, {}};
    if (text == "syringe") return {Demonstration::syringe, {}};
    std::string error = kStrokesVariable;  // built with += (see devices_from_setting)
    error += ": unknown value \"";
    error += text;
    error += "\"; known values: auto, forced, syringe";
    return {std::nullopt, std::move(error)};
}

SpirometerScript syringe_script(int sample_rate, int baseline) {
    using std::chrono::milliseconds;
    SpirometerScript script(sample_rate, baseline);
    for (int speed = 0; speed < kSyringeSpeeds; ++speed) {
        // Speeds 0 to 9 give strokes of 1000 to 2800 ms, each after 5 s of rest: one pass lasts 50
        // s of rest plus 19 s of strokes.
        script.rest(milliseconds(5000)).syringe_stroke(milliseconds(1000 + 200 * speed), 3.0);
    }
    return script;
}

void demonstrate(SimulatedSpirometer& spirometer, Demonstration kind) {
    const int rate = spirometer.profile().sample_rate;
    const int baseline = spirometer.profile().baseline;
    // switch_loop also drops a manoeuvre still queued, so the new demonstration starts from the
    // next sample.
    spirometer.switch_loop(kind == Demonstration::syringe ? syringe_script(rate, baseline)
                                                          : resting_script(rate, baseline));
}

void perform(SimulatedSpirometer& spirometer, Manoeuvre manoeuvre) {
    // perform keeps the looped resting script, which resumes once the manoeuvre has played.
    spirometer.perform(
        manoeuvre_script(manoeuvre, spirometer.profile().sample_rate, spirometer.profile().baseline));
}

SpirometerScript demonstration_script(int sample_rate, int baseline) {
    SpirometerScript script(sample_rate, baseline);
    script.rest(std::chrono::milliseconds(8000), 1, 7)
        .forced_manoeuvre(4.2, 8.5)
        .rest(std::chrono::milliseconds(6000), 1, 11);
    return script;
}

SpirometerScript resting_script(int sample_rate, int baseline) {
    SpirometerScript script(sample_rate, baseline);
    script.rest(std::chrono::milliseconds(6000), 1, 7);
    return script;
}

SpirometerScript manoeuvre_script(Manoeuvre manoeuvre, int sample_rate, int baseline) {
    SpirometerScript script(sample_rate, baseline);
    script.rest(kRestAfterStart, 1, 13);
    // Every other Manoeuvre value gets the forced manoeuvre.
    if (manoeuvre == Manoeuvre::slow_vital_capacity) {
        script.slow_manoeuvre(4.5, 3.0, 0.6, 3);
    } else {
        script.forced_manoeuvre(4.2, 8.5);
    }
    return script;
}

}  // namespace spiro::device::simulator
