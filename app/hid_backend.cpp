#include "app/hid_backend.h"

#include <cstdlib>

#include "device/simulator/simulator_setup.h"
#include "platform/hid/hidraw_controller.h"
#include "platform/hid/simulated_controller.h"

namespace spiro::app {

std::optional<std::string> simulator_setting_from_environment() {
    const char* value = std::getenv(device::simulator::kSimulatorVariable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

HidBackend::HidBackend(platform::UiDispatcher& dispatcher,
                       const std::optional<std::string>& simulator_setting) {
    if (!simulator_setting) {
        spirometers_ = std::make_unique<platform::hid::HidrawController>(dispatcher);
        climate_ = std::make_unique<platform::hid::HidrawController>(dispatcher);
        return;
    }
    // Reports wait in the simulated devices' queues until run_simulation_to() hands them over on the
    // user-interface thread. The devices are attached before the controllers exist, so that they arrive at
    // the first poll, as real devices do.
    bus_ = std::make_unique<platform::hid::SimulatedHidBus>();
    error_ = device::simulator::attach_from_setting(*bus_, *simulator_setting);
    spirometers_ = std::make_unique<platform::hid::SimulatedHidController>(*bus_);
    climate_ = std::make_unique<platform::hid::SimulatedHidController>(*bus_);
}

HidBackend::~HidBackend() {
    climate_.reset();
    spirometers_.reset();
}

void HidBackend::poll_changes() {
    spirometers_->poll_changes();
    climate_->poll_changes();
}

void HidBackend::run_simulation_to(std::chrono::milliseconds now) {
    if (!bus_) return;
    bus_->advance_to(now);
    bus_->pump();
}

}  // namespace spiro::app
