// The device part of the 100 ms device timer with simulated devices: when it binds the spirometer and the
// climate side, and when it leaves them alone.
#include "device/device_timer.h"

#include <gtest/gtest.h>

#include <memory>

#include "device/simulator/climate_sensor.h"
#include "device/simulator/nine_byte_spirometer.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_controller.h"

namespace spiro::device {
namespace {

using simulator::SixtyFiveByteSpirometer;

struct TimerFixture {
    TimerFixture() { ws->core.gates.settings_form_ready = 1; }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) device_timer_tick(*ws, link);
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

TEST(DeviceTimer, TheNineByteSpirometerIsBoundWithTheClimateSide) {
    TimerFixture f;
    int climate_reports = 0;
    f.link.set_climate_decoders([&](std::uint8_t, std::span<const std::uint8_t>) { ++climate_reports; }, {});
    f.bus.attach(std::make_shared<simulator::NineByteSpirometer>());
    f.bus.attach(std::make_shared<simulator::ClimateSensor>());
    ASSERT_EQ(f.ws->device.link.hardware_version, 0);
    f.ws->device.link.weather_auto_shown = 1;  // so only the spirometer's binding can bind the climate side
    f.ticks(2);
    EXPECT_TRUE(f.spirometer_bound());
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
