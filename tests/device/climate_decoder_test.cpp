// The climate device's and weather station's reports: the means over the entries filled so far, the
// formulas of one report, settling, and the rings shared with the spirometer's status reports; then a run
// of the simulated climate device and weather station through the HID layer.
#include "device/climate_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "device/idle_decoder.h"
#include "device/simulator/climate_sensor.h"
#include "simulator_harness.h"

namespace spiro::device {
namespace {

using std::chrono::milliseconds;

// A climate report without its id byte: report byte k at data[k - 1].
std::vector<std::uint8_t> climate_report(int pressure, int humidity, int ir2_raw, int ir1_raw = 0) {
    std::vector<std::uint8_t> data(64, 0);
    data[17 - 1] = static_cast<std::uint8_t>(pressure);
    data[19 - 1] = static_cast<std::uint8_t>(humidity);
    data[40 - 1] = static_cast<std::uint8_t>(ir2_raw / 255);
    data[41 - 1] = static_cast<std::uint8_t>(ir2_raw % 255);
    data[42 - 1] = static_cast<std::uint8_t>(ir1_raw / 255);
    data[43 - 1] = static_cast<std::uint8_t>(ir1_raw % 255);
    return data;
}

// (b × 0.01953 × 0.886 / 5 + 0.095) × 111.11 kPa, × 7.5 in mmHg.
double mmhg_of_byte(int b) {
    return (b * 0.01953 * 0.886 / 5 + 0.095) * 111.11 * 7.5;
}
double ir_celsius(int raw) {
    return raw * 0.019999557717824 - 273.135507739938;
}

struct ClimateFixture {
    ClimateReadings climate;
    StatusReadings readings;
    bool decode(const std::vector<std::uint8_t>& data) {
        return decode_climate_report(climate, readings, data);
    }
};

TEST(ClimateDecoder, FirstReportGivesItsOwnValuesNotAHundredthOfThem) {
    ClimateFixture f;
    // Raw infrared 14,000 = 54 × 255 + 230.
    ASSERT_TRUE(f.decode(climate_report(200, 128, 14000, 15000)));

    // Humidity: one entry of 128, so the mean is 128: ((128 / 256 × 5 × 0.88) / 5 − 0.16) / 0.0062
    // = (0.44 − 0.16) / 0.0062 = 45.16 → 45 (the whole ring's mean 1.28 would give −25).
    EXPECT_EQ(f.climate.weather_humidity, 45);
    // Pressure: 200 × 0.01953 = 3.906; × 0.886 / 5 = 0.6921432; + 0.095 = 0.7871432; × 111.11 = 87.45948 kPa;
    // × 7.5 = 655.946 mmHg (not 6.56).
    EXPECT_NEAR(f.climate.weather_pressure_kpa, 87.45948, 1e-4);
    EXPECT_NEAR(f.climate.weather_pressure, 655.946, 1e-3);
    EXPECT_EQ(f.climate.weather_pressure_mmhg, 656);
    EXPECT_EQ(f.climate.weather_pressure_kpa10, 875);  // 874.5948 + 0.5, of the newest report
    // Altitude: (1 − (655.946 × 1.333224 / 1013.25)^0.190284) × 145366.45 ft = about 11,400 ft.
    EXPECT_NEAR(f.climate.weather_altitude_ft,
                (1 - std::pow(655.946 * 1.333224 / 1013.25, 0.190284)) * 145366.45, 0.1);
    EXPECT_NEAR(f.climate.weather_altitude_m, f.climate.weather_altitude_ft / 3.2808399, 1e-9);
    // Infrared: 14,000 × 0.019999557717824 − 273.135507739938 = 6.858 °C; the mean temperature takes it.
    EXPECT_EQ(f.readings.ir_temp2_raw, 14000);
    EXPECT_NEAR(f.readings.ir_temp2, 6.858, 5e-4);
    EXPECT_EQ(f.readings.ir_temp1_raw, 15000);
    EXPECT_NEAR(f.readings.ir_temp1, ir_celsius(15000), 1e-9);
    EXPECT_NEAR(f.readings.weather_temperature, 6.858, 5e-4);
    EXPECT_EQ(f.climate.weather_temp_c, 7);
}

TEST(ClimateDecoder, MeansSettleAfterAHundredAndFiftyReports) {
    ClimateFixture f;
    // 200 reports of one climate, then a constant other one: the temperature mean (50 entries) is settled
    // after exactly 50 reports, pressure and humidity (100 entries) after exactly 100.
    for (int k = 0; k < 200; ++k) f.decode(climate_report(200, 60, 14000));
    const double new_temperature = ir_celsius(14800);  // 22.858 °C
    for (int k = 1; k <= 100; ++k) {
        f.decode(climate_report(236, 110, 14800));
        if (k == 49) {
            EXPECT_NE(f.readings.weather_temperature, new_temperature);
        }
        if (k == 50) {
            EXPECT_NEAR(f.readings.weather_temperature, new_temperature, 1e-9);
        }
        if (k == 99) {
            EXPECT_GT(std::abs(f.climate.weather_pressure - mmhg_of_byte(236)), 0.1);
        }
    }
    EXPECT_NEAR(f.climate.weather_pressure, mmhg_of_byte(236), 1e-9);
    // ((110 / 256 × 4.4) / 5 − 0.16) / 0.0062 = (0.378125 − 0.16) / 0.0062 = 35.18 → 35.
    EXPECT_EQ(f.climate.weather_humidity, 35);
}

TEST(ClimateDecoder, SharesTheMeansWithTheSpirometerAndLeavesOutShortReports) {
    ClimateFixture f;
    DeviceMemory memory;
    std::uint8_t status = 0, status2 = 0, label_done = 0;
    IdleDecoderContext idle{memory, f.climate,
                            StatusReportTargets{status, status2, f.readings.ir_temp1_raw, f.readings.ir_temp1,
                                                f.readings.ir_temp2_raw, f.readings.ir_temp2,
                                                f.readings.weather_temperature, label_done}};
    // One spirometer status report with pressure byte 236 and one climate report with 200: the mean is of
    // both, in arrival order.
    std::vector<std::uint8_t> status_report(64, 0);
    status_report[0] = 0xC8;
    status_report[17 - 1] = 236;
    decode_idle_report(idle, status_report);
    f.decode(climate_report(200, 0, 14000));
    EXPECT_EQ(f.climate.weather_pressure_filled, 2);
    EXPECT_NEAR(f.climate.weather_pressure, (mmhg_of_byte(236) + mmhg_of_byte(200)) / 2, 1e-9);

    const ClimateReadings before = f.climate;
    const std::vector<std::uint8_t> short_report(42, 0xFF);
    EXPECT_FALSE(f.decode(short_report));
    EXPECT_EQ(f.climate.weather_pressure_filled, before.weather_pressure_filled);
    EXPECT_EQ(f.climate.weather_pressure, before.weather_pressure);
}

TEST(ClimateDecoder, SimulatedClimateDeviceAndWeatherStationGiveTheirEnvironment) {
    for (const auto kind :
         {simulator::ClimateSensor::Kind::climate_device, simulator::ClimateSensor::Kind::weather_station}) {
        auto sensor = std::make_shared<simulator::ClimateSensor>(kind);
        sensor->environment().pressure_mmhg = 745;
        sensor->environment().humidity_percent = 52;
        sensor->environment().ir_temperature2_c = 23.5;
        test::SimulatorHarness harness(sensor);
        harness.run(milliseconds(30'000));  // 120 reports at 250 ms
        ClimateFixture f;
        for (const auto& report : harness.take()) ASSERT_TRUE(f.decode(report));

        // The report carries whole steps: one pressure byte is 0.01953 × 0.886 / 5 × 111.11 × 7.5 = 2.88
        // mmHg, one humidity byte 0.88 / 256 / 0.0062 = 0.55 % (then truncated), one infrared count 0.02 °C.
        EXPECT_NEAR(f.climate.weather_pressure, 745, 2.9);
        EXPECT_NEAR(f.climate.weather_humidity, 52, 1.0);
        EXPECT_NEAR(f.readings.weather_temperature, 23.5, 0.02);
    }
}

}  // namespace
}  // namespace spiro::device
