#pragma once
// The main window's two HID controllers, one for spirometers and one for the climate devices. Normally both
// are hidraw controllers over the real devices; when the program is asked for simulated devices (the
// SPIROMETER_SIMULATOR environment variable, see device/simulator/simulator_setup.h) both list the devices
// of one simulated bus instead, which the program then drives in real time.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "device/simulator/simulator_setup.h"
#include "platform/hid/hid_controller.h"
#include "platform/hid/simulated_bus.h"
#include "platform/ui_dispatcher.h"

namespace spiro::app {

// The simulator setting of the environment; none when the variable is unset or empty.
std::optional<std::string> simulator_setting_from_environment();

class HidBackend {
  public:
    // With a setting: a simulated bus with the devices it names (none when a name is unknown; error() then
    // says why), each simulated spirometer keeping its memory in `data_folder` (kept_memory.h) when one is
    // given. Without: the hidraw controllers, whose read threads hand reports over through `dispatcher`,
    // which must outlive the backend.
    HidBackend(platform::UiDispatcher& dispatcher, const std::optional<std::string>& simulator_setting,
               const std::optional<std::filesystem::path>& data_folder = std::nullopt);
    ~HidBackend();
    HidBackend(const HidBackend&) = delete;
    HidBackend& operator=(const HidBackend&) = delete;

    platform::hid::HidController& spirometers() { return *spirometers_; }
    platform::hid::HidController& climate() { return *climate_; }
    // The simulated bus; none for the real devices.
    platform::hid::SimulatedHidBus* simulated_bus() { return bus_.get(); }
    // The simulated spirometers on the bus (for their fault injection); none for real devices.
    const std::vector<std::shared_ptr<device::simulator::SimulatedSpirometer>>& simulated_spirometers()
        const {
        return simulated_spirometers_;
    }
    // Why the simulated devices were not attached, SPIROMETER_SIMULATOR_STROKES was not understood, or a
    // simulated spirometer's kept memory was not taken; empty when all went well.
    const std::string& error() const { return error_; }
    // Simulated spirometers follow what the program shows the person at the device, called with the work
    // mode and the test being recorded at every step of the simulation: they blow syringe strokes while
    // `calibrating` (a calibration run is in the program's work mode), unless SPIROMETER_SIMULATOR_STROKES
    // fixed what they blow. Otherwise the person at the device rests, and when a test starts to be recorded
    // (`recording` becomes a test type) performs that test's manoeuvre once, after Start's baseline
    // (simulator::perform): the slow vital capacity manoeuvre for an SVC test, the forced one for the
    // others; when the test ends (`recording` none) the person stops. Nothing for real devices.
    void follow_program(bool calibrating, std::optional<core::TestType> recording);
    // What the simulated spirometers blow now; none for real devices.
    std::optional<device::simulator::Demonstration> demonstration() const { return demonstration_; }

    // Both controllers look for arrivals and removals.
    void poll_changes();
    // Simulated devices: moves the bus on to `now` and hands their reports over. Nothing for real devices.
    void run_simulation_to(std::chrono::milliseconds now);

  private:
    std::unique_ptr<platform::hid::SimulatedHidBus> bus_;  // outlives the controllers
    std::unique_ptr<platform::hid::HidController> spirometers_;
    std::unique_ptr<platform::hid::HidController> climate_;
    std::vector<std::shared_ptr<device::simulator::SimulatedSpirometer>> simulated_spirometers_;
    std::optional<device::simulator::Demonstration> fixed_demonstration_;
    std::optional<device::simulator::Demonstration> demonstration_;
    std::optional<core::TestType> recording_;
    std::string error_;
};

}  // namespace spiro::app
