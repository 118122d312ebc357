/*
 * Builds the main window's two HID controllers. Without a simulator setting both are hidraw
 * controllers. With one, a simulated bus gets the named devices, and both controllers list that
 * one bus. follow_program() keeps the simulated spirometers blowing syringe strokes or acting as a
 * patient, and it starts or stops a manoeuvre when the recorded test begins or ends.
 * run_simulation_to() moves the bus on and hands its reports over. For real devices bus_ is null,
 * and both of these return at once.
 */
#include "app/hid_backend.h"

#include <cstdlib>

#include "device/simulator/simulated_spirometer.h"
#include "device/simulator/simulator_setup.h"
#include "platform/hid/hidraw_controller.h"
#include "platform/hid/simulated_controller.h"

namespace spiro::app {

std::optional<std::string> simulator_setting_from_environment() {
    const char* value = std::getenv(device::simulator::kSimulatorVariable);
    // An empty value counts as unset, so the real devices are used.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

HidBackend::HidBackend(platform::UiDispatcher& dispatcher,
                       const std::optional<std::string>& simulator_setting,
                       const std::optional<std::filesystem::path>& data_folder) {
    if (!simulator_setting) {
        spirometers_ = std::make_unique<platform::hid::HidrawController>(dispatcher);
        climate_ = std::make_unique<platform::hid::HidrawController>(dispatcher);
        return;
    }
    // Reports wait in the simulated devices' queues until run_simulation_to() hands them over on the
    // user-interface thread. The devices are attached before the controllers exist, so that they arrive at
    // the first poll, as real devices do.
    bus_ = std::make_unique<platform::hid::SimulatedHidBus>();
    device::simulator::SimulatedDevices devices =
        device::simulator::devices_from_setting(*simulator_setting, data_folder);
    // Only one error is kept: the device error wins over the kept-memory error.
    error_ = devices.error.empty() ? devices.memory_error : devices.error;
    for (auto& model : devices.models) {
        // Every model is attached to the bus, but only the spirometers are kept for following the
        // program.
        if (auto spirometer = std::dynamic_pointer_cast<device::simulator::SimulatedSpirometer>(model))
            simulated_spirometers_.push_back(std::move(spirometer));
        bus_->attach(std::move(model));
    }
    const char* strokes = std::getenv(device::simulator::kStrokesVariable);
    const device::simulator::StrokeChoice choice =
        device::simulator::stroke_choice_from_setting(strokes != nullptr ? strokes : "");
    // A misunderstood strokes setting is reported only when the devices gave no error.
    if (error_.empty()) error_ = choice.error;
    fixed_demonstration_ = choice.fixed;
    // Starting from patient means follow_program() calls demonstrate() only when the fixed choice
    // differs. With strokes fixed to syringe, every spirometer is switched at once. Since
    // recording_ is still none, no manoeuvre starts.
    demonstration_ = device::simulator::Demonstration::patient;  // as the devices were made
    follow_program(false, std::nullopt);
    spirometers_ = std::make_unique<platform::hid::SimulatedHidController>(*bus_);
    climate_ = std::make_unique<platform::hid::SimulatedHidController>(*bus_);
}

// Both controllers go first, climate before spirometers. The bus they list is the first member, so
// it is destroyed after them.
HidBackend::~HidBackend() {
    climate_.reset();
    spirometers_.reset();
}

void HidBackend::poll_changes() {
    spirometers_->poll_changes();
    climate_->poll_changes();
}

void HidBackend::follow_program(bool calibrating, std::optional<core::TestType> recording) {
    if (!bus_) return;
    using device::simulator::Demonstration;
    const Demonstration wanted =
        fixed_demonstration_.value_or(calibrating ? Demonstration::syringe : Demonstration::patient);
    if (demonstration_ != wanted) {
        demonstration_ = wanted;
        for (const auto& spirometer : simulated_spirometers_)
            device::simulator::demonstrate(*spirometer, wanted);
    }
    // Only changes of the recorded test count. None to FVC starts a manoeuvre, FVC to none ends
    // it, and FVC to SVC is neither, so no new manoeuvre starts. recording_ is updated even when
    // the next line returns, so a change seen while blowing syringe strokes is used up.
    const bool started = recording && !recording_;
    const bool ended = !recording && recording_;
    recording_ = recording;
    // The syringe goes on whatever the tests do.
    if (wanted != Demonstration::patient || (!started && !ended)) return;
    for (const auto& spirometer : simulated_spirometers_) {
        if (ended) {
            spirometer->stop_performing();
        } else {
            device::simulator::perform(*spirometer, *recording == core::TestType::svc
                                                        ? device::simulator::Manoeuvre::slow_vital_capacity
                                                        : device::simulator::Manoeuvre::forced);
        }
    }
}

void HidBackend::run_simulation_to(std::chrono::milliseconds now) {
    if (!bus_) return;
    // Advancing first puts the reports due by `now` in the queues before pump() hands them over.
    bus_->advance_to(now);
    bus_->pump();
}

}  // namespace spiro::app
