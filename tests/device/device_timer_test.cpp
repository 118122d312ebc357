// The device part of the 100 ms device timer with simulated devices: when it binds the spirometer and the
// climate side, and when it leaves them alone.
#include "device/device_timer.h"

#include <gtest/gtest.h>

#include <memory>

#include "device/hid_command_link.h"
#include "device/simulator/climate_sensor.h"
#include "device/simulator/nine_byte_spirometer.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "device/workstation_acquisition.h"
#include "device/workstation_commands.h"
#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_controller.h"

namespace spiro::device {
namespace {

using simulator::SixtyFiveByteSpirometer;

// Decodes the reports the acquisition tick walks between tests, as the program does.
struct IdleDecoding : AcquisitionHooks {
    explicit IdleDecoding(DeviceState& device) : device(device) {}
    void idle_report(const RingSlot& slot) override { decode_idle_slot(device, slot); }
    void nine_byte_reply(const RingSlot& slot) override { decode_nine_byte_slot(device, slot); }
    DeviceState& device;
};

// The bus's virtual time: processing messages delivers what the devices sent and runs an acquisition tick.
class BusTime : public platform::TimeService {
  public:
    BusTime(platform::hid::SimulatedHidBus& bus, AcquisitionContext& tick) : bus_(bus), tick_(tick) {}
    platform::Milliseconds elapsed() override { return bus_.now(); }
    platform::LocalDateTime local_now() override { return {}; }
    void process_events() override {
        bus_.pump();
        acquisition_tick(tick_);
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
    AcquisitionContext& tick_;
};

struct TimerFixture {
    TimerFixture() { ws->core.gates.settings_form_ready = 1; }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) device_timer_tick(*ws, link, commands);
    }
    bool spirometer_bound() const {
        return link.spiro_device() != nullptr && link.spiro_device()->has_input_report_callback();
    }

    std::unique_ptr<core::Workstation> ws = std::make_unique<core::Workstation>();
    platform::hid::SimulatedHidBus bus;
    platform::hid::SimulatedHidController spirometers{bus};
    platform::hid::SimulatedHidController climate{bus};
    AcquisitionInputs inputs;
    DeviceLink link{*ws, spirometers, climate, inputs};
    IdleDecoding hooks{ws->device};
    LiveFeedbackSink sink;
    AcquisitionContext tick = acquisition_context(*ws, inputs, hooks, sink);
    BusTime time{bus, tick};
    HidCommandLink command_link{[this] { return link.spiro_device(); }};
    NullCommsLog comms;
    DeviceCommands commands{command_context(*ws, command_link, time, comms)};
};

TEST(DeviceTimer, BindsANewlyRecognisedSpirometerFromTheSecondTickOn) {
    TimerFixture f;
    f.bus.attach(std::make_shared<SixtyFiveByteSpirometer>());
    ASSERT_EQ(f.ws->device.link.device_present, 1);
    ASSERT_FALSE(f.spirometer_bound());  // the arrival's re-enumeration chooses it without reports

    f.ticks(1);  // the first tick does nothing
    EXPECT_FALSE(f.spirometer_bound());
    EXPECT_EQ(f.ws->device.link.negotiation_started, 0);
    f.ticks(1);
    EXPECT_TRUE(f.spirometer_bound());
    EXPECT_EQ(f.ws->device.link.negotiation_started, 1);
    EXPECT_EQ(f.ws->device.link.read_button_down, 1);
}

TEST(DeviceTimer, BindsOncePerArrival) {
    TimerFixture f;
    const auto id = f.bus.attach(std::make_shared<SixtyFiveByteSpirometer>());
    f.ticks(2);
    ASSERT_TRUE(f.spirometer_bound());

    // A re-enumeration (the link reset of a silent device) leaves it chosen without reports: only a test or
    // the flow monitor binds it again, not the timer.
    f.link.reset_hid();
    f.ticks(3);
    EXPECT_FALSE(f.spirometer_bound());

    // Unplugged and plugged in again: a new arrival, bound again.
    f.bus.detach(id);
    EXPECT_EQ(f.ws->device.link.negotiation_started, 0);
    f.bus.attach(std::make_shared<SixtyFiveByteSpirometer>());
    f.ticks(1);
    EXPECT_TRUE(f.spirometer_bound());
}

TEST(DeviceTimer, DoesNothingBeforeTheSettingsWindowExistsOrWhileClosing) {
    TimerFixture f;
    f.ws->core.gates.settings_form_ready = 0;
    f.bus.attach(std::make_shared<SixtyFiveByteSpirometer>());
    f.ticks(5);
    EXPECT_FALSE(f.spirometer_bound());

    f.ws->core.gates.settings_form_ready = 1;
    f.ws->core.app_closing = 1;
    f.ticks(5);
    EXPECT_FALSE(f.spirometer_bound());
    EXPECT_EQ(f.ws->device.link.negotiation_started, 0);
}

TEST(DeviceTimer, ASpirometerWithoutDeviceMemoryIsLeftUnbound) {
    TimerFixture f;
    f.bus.attach(std::make_shared<SixtyFiveByteSpirometer>(simulator::brevix_spirometer_ver5()));
    ASSERT_EQ(f.ws->device.link.no_device_mode, 1);
    f.ticks(3);
    EXPECT_FALSE(f.spirometer_bound());
    EXPECT_EQ(f.ws->device.link.negotiation_started, 0);
}

TEST(DeviceTimer, TheNineByteSpirometerIsBoundWithTheClimateSideAndAskedForItsSerial) {
    TimerFixture f;
    int climate_reports = 0;
    f.link.set_climate_decoders([&](std::uint8_t, std::span<const std::uint8_t>) { ++climate_reports; }, {});
    f.bus.attach(std::make_shared<simulator::NineByteSpirometer>());
    f.bus.attach(std::make_shared<simulator::ClimateSensor>());
    ASSERT_EQ(f.ws->device.link.hardware_version, 0);
    f.ws->device.link.weather_auto_shown = 1;  // so only the spirometer's binding can bind the climate side
    f.ticks(2);
    EXPECT_TRUE(f.spirometer_bound());
    // The simulated device's serial 04 D2 00 00 12 34 56 78: bank 2 gives bytes 7..4, bank 3 bytes 3..0.
    EXPECT_EQ(f.ws->device.memory.serial.device_serial_hex, "785634120000d204");
    f.bus.run_for(std::chrono::milliseconds(600));
    EXPECT_GT(climate_reports, 0);
}

TEST(DeviceTimer, BindsTheClimateDeviceOnceAndAgainAfterItsRemoval) {
    TimerFixture f;
    int climate_reports = 0;
    f.link.set_climate_decoders([&](std::uint8_t, std::span<const std::uint8_t>) { ++climate_reports; }, {});
    const auto id = f.bus.attach(std::make_shared<simulator::ClimateSensor>());
    ASSERT_EQ(f.ws->device.link.climate_device_present, 1);
    f.ticks(2);
    EXPECT_EQ(f.ws->device.link.weather_auto_shown, 1);
    f.bus.run_for(std::chrono::milliseconds(600));
    EXPECT_GT(climate_reports, 0);

    f.bus.detach(id);
    EXPECT_EQ(f.ws->device.link.weather_auto_shown, 0);
    f.bus.attach(std::make_shared<simulator::ClimateSensor>());
    climate_reports = 0;
    f.ticks(1);
    EXPECT_EQ(f.ws->device.link.weather_auto_shown, 1);
    f.bus.run_for(std::chrono::milliseconds(600));
    EXPECT_GT(climate_reports, 0);
}

}  // namespace
}  // namespace spiro::device
