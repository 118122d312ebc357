#pragma once
// A simulated spirometer on the program's own path, for tests below the workflow: the simulated HID bus and
// its controllers, the device link that identifies and binds the spirometer, the report handler and ring,
// the acquisition tick with the idle decoders, and the command routines writing to the bound device, all in
// the bus's virtual time.
#include <functional>
#include <memory>

#include "device/acquisition_tick.h"
#include "device/device_commands.h"
#include "device/device_link.h"
#include "device/hid_command_link.h"
#include "device/slot_decoders.h"
#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_controller.h"
#include "platform/time_service.h"
#include "workstation/workstation.h"
#include "workstation/workstation_acquisition.h"
#include "workstation/workstation_commands.h"
#include "workstation/workstation_identification.h"

namespace spiro::test {

// Decodes the reports the acquisition tick walks between tests, as the program's hooks do.
struct IdleDecoding : device::NoAcquisitionHooks {
    explicit IdleDecoding(device::DeviceState& device) : device(device) {}
    void idle_report(const device::RingSlot& slot) override { device::decode_idle_slot(device, slot); }
    void nine_byte_reply(const device::RingSlot& slot) override {
        device::decode_nine_byte_slot(device, slot);
    }
    device::DeviceState& device;
};

// The bus's virtual time. Processing messages delivers what the bus holds to the report handler (into the
// ring), runs one acquisition tick and, when a device timer is set, runs it every 100 ms, as a message timer
// does; a sleep lets virtual time pass without delivering. The local time is the default date and time.
class BusTime : public platform::TimeService {
  public:
    BusTime(platform::hid::SimulatedHidBus& bus, device::AcquisitionContext& tick) : bus_(bus), tick_(tick) {}
    void set_device_timer(std::function<void()> timer) { timer_ = std::move(timer); }

    platform::Milliseconds elapsed() override { return bus_.now(); }
    platform::LocalDateTime local_now() override { return {}; }
    void process_events() override {
        bus_.pump();
        device::acquisition_tick(tick_);
        if (timer_ && bus_.now() - last_timer_ >= platform::Milliseconds(100)) {
            last_timer_ = bus_.now();
            timer_();
        }
    }
    void wait(platform::Milliseconds duration) override {
        for (int ms = 0; ms < duration.count(); ++ms) {
            bus_.advance(platform::Milliseconds(1));
            process_events();
        }
    }
    void sleep(platform::Milliseconds duration) override { bus_.advance(duration); }

  private:
    platform::hid::SimulatedHidBus& bus_;
    device::AcquisitionContext& tick_;
    std::function<void()> timer_;
    platform::Milliseconds last_timer_{0};
};

// The path without a spirometer: a test attaches one to `bus` (and binds it through `device_link` or lets
// the negotiation do so).
struct SpirometerPath {
    std::unique_ptr<workstation::Workstation> ws = std::make_unique<workstation::Workstation>();
    platform::hid::SimulatedHidBus bus;
    platform::hid::SimulatedHidController spirometers{bus};
    platform::hid::SimulatedHidController climate_devices{bus};
    device::AcquisitionInputs inputs;
    device::DeviceLink device_link{ws->session, workstation::identification_targets(*ws), spirometers,
                                   climate_devices, inputs};
    IdleDecoding hooks{ws->device};
    device::LiveFeedbackSink sink;
    device::AcquisitionContext tick = workstation::acquisition_context(*ws, inputs, hooks, sink);
    BusTime time{bus, tick};
    device::HidCommandLink link{[this] { return device_link.spiro_device(); }};
    device::NullCommsLog comms;
    device::DeviceCommands commands{workstation::command_context(*ws, link, time, comms)};
};

}  // namespace spiro::test
