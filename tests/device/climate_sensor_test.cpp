// The simulated climate device and weather station: identity, report pace and fields.
#include <gtest/gtest.h>

#include <memory>

#include "device/simulator/climate_sensor.h"
#include "simulator_harness.h"

namespace spiro::device::simulator {
namespace {

using std::chrono::milliseconds;
using test::rb;
using test::SimulatorHarness;

// Pressure byte 17 is 236 for 760 mmHg, and each infrared temperature goes out as a raw pair of
// bytes.
TEST(ClimateSensor, ReportsPressureHumidityAndBothInfraredTemperatures) {
    auto sensor = std::make_shared<ClimateSensor>();
    // Humidity byte 128 reads as ((128 / 256 × 5 × 0.88) / 5 − 0.16) / 0.0062 = 45.16 %.
    sensor->environment().humidity_percent = 45.16129;
    sensor->environment().pressure_mmhg = 760;
    sensor->environment().ir_temperature2_c = 6.858;   // raw 14000
    sensor->environment().ir_temperature1_c = 25.698;  // raw 14942
    SimulatorHarness harness(sensor);
    harness.run(milliseconds(1000));
    // The sensor is built with the default pace, so one second of virtual time gives four reports.
    ASSERT_EQ(harness.reports.size(), 4u);  // one every 250 ms
    const auto& r = harness.reports[0];
    EXPECT_EQ(r.size(), 64u);
    EXPECT_EQ(rb(r, 19), 128);
    EXPECT_EQ(rb(r, 17), 236);
    // Each raw temperature is rebuilt as high byte × 255 + low byte, so the pair counts in base
    // 255, not 256.
    EXPECT_EQ(rb(r, 40) * 255 + rb(r, 41), 14000);
    EXPECT_EQ(rb(r, 42) * 255 + rb(r, 43), 14942);
    EXPECT_EQ(harness.device->product_string(), "Cumbra climate");
}

TEST(ClimateSensor, WeatherStationsAndOutputReports) {
    // A weather station at a 100 ms pace has to give ten reports in the same second.
    auto station = std::make_shared<ClimateSensor>(ClimateSensor::Kind::weather_station, milliseconds(100));
    SimulatorHarness harness(station);
    EXPECT_EQ(harness.device->product_string(), "Weather Station");
    harness.run(milliseconds(1000));
    EXPECT_EQ(harness.reports.size(), 10u);
    // A 65-byte output report with byte 1 set to 0x01 is accepted, and the station logs it as one
    // received report.
    EXPECT_TRUE(harness.send(test::output_report(65, {{1, 0x01}})).ok);
    EXPECT_EQ(station->received().size(), 1u);

    // The identity comes from the description alone, with no harness or running device needed.
    EXPECT_EQ(ClimateSensor(ClimateSensor::Kind::orvo_weather_station).description().identity.product,
              "Orvo Weather Station");
}

TEST(ClimateSensor, ASilentSensorSendsNothing) {
    auto sensor = std::make_shared<ClimateSensor>();
    // A silent sensor sends no input report for a whole second, while the harness still runs its
    // clock.
    sensor->silent = true;
    SimulatorHarness harness(sensor);
    harness.run(milliseconds(1000));
    EXPECT_TRUE(harness.reports.empty());
}

}  // namespace
}  // namespace spiro::device::simulator
