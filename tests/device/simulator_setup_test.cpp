// The devices SPIROMETER_SIMULATOR names, and what they blow: a person's rest, the manoeuvres at a test's
// start, the syringe strokes of a calibration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "device/simulator/sensor_calibration.h"
#include "device/simulator/simulated_spirometer.h"
#include "device/simulator/simulator_setup.h"
#include "simulator_harness.h"

namespace spiro::device::simulator::simulator_setup_test {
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

// The samples of the reports received so far (sixty-five-byte layout), which are forgotten.
std::vector<int> streamed_samples(test::SimulatorHarness& harness) {
    std::vector<int> samples;
    for (const auto& report : harness.take()) {
        for (const int s : test::samples_65(report)) samples.push_back(s);
    }
    return samples;
}

// The flows the samples stand for (L/s, expiration positive), read with the built-in coefficients the
// spirometer's sensor follows (sensor_calibration.h) from its baseline of 512 counts.
std::vector<double> flows_of(const std::vector<int>& samples) {
    const FlowToCounts sensor(default_sensor_calibration(), 512);
    std::vector<double> flows;
    for (const int s : samples) flows.push_back(sensor.flow_of(s));
    return flows;
}

// The litres of each breath (a run of samples of one flow direction), in turn: out positive, in negative.
// The sensor's noise of one count at rest (runs of a few samples, well under a millilitre) is no breath.
std::vector<double> breaths(const std::vector<double>& flows, int rate) {
    std::vector<double> runs;
    int direction = 0;
    for (const double f : flows) {
        const int sign = f > 0 ? 1 : (f < 0 ? -1 : 0);
        if (sign == 0) continue;
        if (sign != direction) runs.push_back(0);
        direction = sign;
        runs.back() += f / rate;
    }
    std::vector<double> litres;
    for (const double run : runs) {
        if (std::abs(run) >= 0.05) litres.push_back(run);
    }
    return litres;
}

// A quiet baseline: within ± 1 count of 512, well inside the program's stability limit of 9 counts.
void expect_at_rest(const std::vector<int>& samples) {
    ASSERT_FALSE(samples.empty());
    EXPECT_GE(*std::min_element(samples.begin(), samples.end()), 511);
    EXPECT_LE(*std::max_element(samples.begin(), samples.end()), 513);
}

// The spirometer the program attaches rests at its baseline, blowing nothing, for as long as no test starts
// (here two minutes; the old demonstration blew every 20 s).
TEST(SimulatorSetup, TheProgramsSpirometerRestsUntilATestStarts) {
    const auto devices = devices_from_setting("spiro100");
    test::SimulatorHarness harness(devices.models.at(0));
    harness.run(std::chrono::minutes(2));
    const std::vector<int> samples = streamed_samples(harness);
    EXPECT_GT(samples.size(), 335u * 119);
    expect_at_rest(samples);
}

// At a test's start the person at the spirometer rests on through Start's baseline (samples 0..475, 1.42 s
// at 335 Hz, after some 110 ms of start commands), then performs the manoeuvre, then rests again.
TEST(SimulatorSetup, AtATestsStartThePersonRestsThroughTheBaselineThenPerformsTheManoeuvre) {
    for (const Manoeuvre manoeuvre : {Manoeuvre::forced, Manoeuvre::slow_vital_capacity}) {
        SCOPED_TRACE(manoeuvre == Manoeuvre::forced ? "forced" : "slow");
        const auto devices = devices_from_setting("spiro100");
        auto spirometer = std::dynamic_pointer_cast<SimulatedSpirometer>(devices.models.at(0));
        test::SimulatorHarness harness(spirometer);
        harness.run(std::chrono::milliseconds(4321));  // some moment of the rest
        harness.take();
        perform(*spirometer, manoeuvre);
        // Two seconds: the baseline's 476 samples and the start commands with half a second to spare.
        harness.run(std::chrono::milliseconds(2000));
        expect_at_rest(streamed_samples(harness));
        harness.run(std::chrono::seconds(40));
        const std::vector<double> litres = breaths(flows_of(streamed_samples(harness)), 335);
        ASSERT_FALSE(litres.empty());
        const double most_out = *std::max_element(litres.begin(), litres.end());
        if (manoeuvre == Manoeuvre::forced) {
            // A forced expiration of 4.2 L less its 50 ms rise (about 8.5 x 0.05 / 2 = 0.21 L): 3.99 L,
            // and a full inspiration of what it breathed out.
            ASSERT_EQ(litres.size(), 2u);
            EXPECT_NEAR(litres[0], 3.99, 0.04);
            EXPECT_NEAR(litres[1], -litres[0], 0.02);
        } else {
            EXPECT_NEAR(most_out, 4.5, 0.05);
        }
        // Then the person rests again.
        harness.run(std::chrono::seconds(10));
        expect_at_rest(streamed_samples(harness));
    }
}

// The slow vital capacity manoeuvre: three quiet breaths of 0.6 L (in over 1.5 s, out over 2 s), a full
// slow inspiration of 3 L over 4 s, a full slow expiration of 4.5 L over 10 s. The half-sine breath of
// A litres over T seconds peaks at A x pi / (2 T): 0.63 L/s for a quiet inspiration, 0.47 L/s for a quiet
// expiration, 1.18 L/s for the full inspiration, 0.71 L/s for the slow expiration.
TEST(SimulatorSetup, TheSlowManoeuvreBreathesQuietlyThenFullyInThenSlowlyOut) {
    const SpirometerScript script = manoeuvre_script(Manoeuvre::slow_vital_capacity);
    std::vector<int> samples;
    for (const auto& unit : script.units()) samples.push_back(unit.count);
    // 3 s of rest, 3 x (1.5 s in + 2 s out) of quiet breaths, 4 s in, 10 s out, each rounded to whole
    // samples at 335 Hz: 1005 + 3 x (503 + 670) + 1340 + 3350 = 9214.
    EXPECT_EQ(samples.size(), 9214u);
    expect_at_rest(std::vector<int>(samples.begin(), samples.begin() + 1005));

    const std::vector<double> flows = flows_of(samples);
    const std::vector<double> litres = breaths(flows, 335);
    const std::vector<double> expected = {-0.6, 0.6, -0.6, 0.6, -0.6, 0.6, -3.0, 4.5};
    ASSERT_EQ(litres.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(litres[k], expected[k], 0.02 * std::abs(expected[k]) + 0.01) << "breath " << k;
    // The slow expiration is the slowest breath out but for the quiet ones, and slower than a forced blow.
    const double peak_out = *std::max_element(flows.end() - 3350, flows.end());
    EXPECT_NEAR(peak_out, 0.71, 0.09);  // to the resolution of one count (0.087 L/s near zero flow)
    const double peak_in = -*std::min_element(flows.begin(), flows.end());
    EXPECT_NEAR(peak_in, 1.18, 0.09);
}

// When the test ends, the person stops: what still played of the manoeuvre is dropped and the spirometer
// rests at once.
TEST(SimulatorSetup, TheManoeuvreStopsWhenTheTestEnds) {
    const auto devices = devices_from_setting("spiro100");
    auto spirometer = std::dynamic_pointer_cast<SimulatedSpirometer>(devices.models.at(0));
    test::SimulatorHarness harness(spirometer);
    perform(*spirometer, Manoeuvre::forced);
    harness.run(std::chrono::milliseconds(3500));  // half a second into the blow
    const std::vector<int> blowing = streamed_samples(harness);
    EXPECT_GT(*std::max_element(blowing.begin(), blowing.end()), 600);
    spirometer->stop_performing();
    harness.run(std::chrono::milliseconds(20));  // the report of the samples taken before the stop
    harness.take();
    harness.run(std::chrono::seconds(30));
    expect_at_rest(streamed_samples(harness));
}

// While a calibration runs the spirometer blows syringe strokes in a loop, whatever the tests do; back with
// the person, it rests.
TEST(SimulatorSetup, TheSyringeDemonstrationLoopsStrokesAndThePersonRests) {
    const auto devices = devices_from_setting("spiro100");
    auto spirometer = std::dynamic_pointer_cast<SimulatedSpirometer>(devices.models.at(0));
    test::SimulatorHarness harness(spirometer);
    demonstrate(*spirometer, Demonstration::syringe);
    // Each stroke follows 5 s of rest and lasts 1.0 s, 1.2 s, ...: seven end within 50 s (the seventh at
    // 7 x 5 + 1.0 + 1.2 + ... + 2.2 = 46.2 s, the eighth starts at 51.2 s), each out and in.
    harness.run(std::chrono::seconds(50));
    const std::vector<double> litres = breaths(flows_of(streamed_samples(harness)), 335);
    ASSERT_EQ(litres.size(), 14u);
    for (const double l : litres) EXPECT_NEAR(std::abs(l), 3.0, 0.1);
    demonstrate(*spirometer, Demonstration::patient);
    harness.run(std::chrono::milliseconds(20));
    harness.take();
    harness.run(std::chrono::seconds(30));
    expect_at_rest(streamed_samples(harness));
}

}  // namespace
}  // namespace spiro::device::simulator::simulator_setup_test
