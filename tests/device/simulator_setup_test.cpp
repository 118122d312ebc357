// The devices SPIROMETER_SIMULATOR names, and the demonstration script they play.
#include <gtest/gtest.h>

#include <algorithm>

#include "device/simulator/simulator_setup.h"
#include "simulator_harness.h"

namespace spiro::device::simulator {
namespace {

std::vector<std::string> products(const SimulatedDevices& devices) {
    std::vector<std::string> names;
    for (const auto& model : devices.models) names.push_back(model->description().identity.product);
    return names;
}

TEST(SimulatorSetup, NamesAreListedDevicesInAnyCaseWithBlanks) {
    const auto devices = devices_from_setting(" spiro100, Mobile,VER5 ,brevix,climate,weather");
    EXPECT_EQ(devices.error, "");
    EXPECT_EQ(products(devices),
              (std::vector<std::string>{"Cumbra spiro 100", "Cumbra spiro mobile", "Brevix Spirometer Ver5",
                                        "Brevix Spirometer", "Cumbra climate", "Weather Station"}));
    EXPECT_EQ(products(devices_from_setting("1")), (std::vector<std::string>{"Cumbra spiro 100"}));
    EXPECT_TRUE(devices_from_setting("").models.empty());
    EXPECT_TRUE(devices_from_setting(" , ").models.empty());
}

TEST(SimulatorSetup, AnUnknownNameBuildsNothingAndSaysWhatIsKnown) {
    const auto devices = devices_from_setting("spiro100,spiro900");
    EXPECT_TRUE(devices.models.empty());
    EXPECT_EQ(
        devices.error,
        "SPIROMETER_SIMULATOR: unknown device \"spiro900\"; known devices: spiro100, mobile, ver5, brevix, "
        "climate, weather");
}

TEST(SimulatorSetup, AttachingPutsTheNamedDevicesOnTheBus) {
    platform::hid::SimulatedHidBus bus;
    platform::hid::SimulatedHidController controller(bus);
    EXPECT_EQ(attach_from_setting(bus, "brevix,weather"), "");
    EXPECT_EQ(controller.device_count(), 2);
    EXPECT_NE(attach_from_setting(bus, "nothing"), "");
    EXPECT_EQ(controller.device_count(), 2);
}

TEST(SimulatorSetup, TheDemonstrationSpirometerRestsThenBlows) {
    const auto devices = devices_from_setting("spiro100");
    test::SimulatorHarness harness(devices.models.at(0));
    harness.run(std::chrono::milliseconds(7000));
    int highest = 0;
    int lowest = 1023;
    for (const auto& report : harness.take()) {
        for (const int s : test::samples_65(report)) {
            highest = std::max(highest, s);
            lowest = std::min(lowest, s);
        }
    }
    // A quiet baseline: within ± 1 count of 512, well inside the program's stability limit of 9.
    EXPECT_GE(lowest, 511);
    EXPECT_LE(highest, 513);
    harness.run(std::chrono::milliseconds(5000));
    highest = 0;
    for (const auto& report : harness.take()) {
        for (const int s : test::samples_65(report)) highest = std::max(highest, s);
    }
    EXPECT_GT(highest, 600);  // the forced expiration
}

}  // namespace
}  // namespace spiro::device::simulator
