// The LED timer's alternation, seen in what the simulated spirometer receives, and the climate display
// timer's read-out, gauge values and charge label around the temperature limits.
#include "device/climate_display.h"

#include <gtest/gtest.h>

#include <memory>

#include "device/report_handler.h"
#include "device/simulator/simulated_spirometer.h"
#include "device/simulator/simulator_setup.h"
#include "simulator_harness.h"

namespace spiro::device {
namespace {

using std::chrono::milliseconds;

class HarnessWriter : public OutputReportWriter {
  public:
    explicit HarnessWriter(test::SimulatorHarness& h) : h_(h) {}
    bool write_output_report(std::span<const std::uint8_t> report) override {
        return h_.device->write_output_report(report).ok;
    }

  private:
    test::SimulatorHarness& h_;
};

TEST(LedTimer, TheSpirometerReceivesChargeCodeAndOffInTurnWithItsStatusReports) {
    // The radio spirometer streams status reports; its battery of 3.9 V gives charge code 0x82.
    auto devices = simulator::devices_from_setting("mobile");
    ASSERT_EQ(devices.models.size(), 1u);
    auto spirometer = std::dynamic_pointer_cast<simulator::SimulatedSpirometer>(devices.models[0]);
    ASSERT_NE(spirometer, nullptr);
    test::SimulatorHarness harness(devices.models[0]);
    HarnessWriter writer(harness);
    ReportRing ring;
    StatusReadings readings;
    OutputReport out{};
    ReportHandlerContext handler{ring, readings, out, &writer, 4, 0};

    // Five LED ticks 200 ms apart; the reports in between carry each request to the device.
    for (int tick = 0; tick < 5; ++tick) {
        led_timer_tick(readings, 0);
        harness.run(milliseconds(200));
        for (const auto& report : harness.take()) show_read(handler, report);
        ring = ReportRing{};
    }
    std::vector<int> led_bytes;
    for (const auto& received : spirometer->received()) led_bytes.push_back(received.bytes.at(kLedByte));
    // The first tick turns the phase on before any status report brought a charge code, so it sends 0.
    EXPECT_EQ(led_bytes, (std::vector<int>{0x00, 0x80, 0x82, 0x80, 0x82}));

    // While closing, the timer asks nothing more.
    led_timer_tick(readings, 1);
    EXPECT_EQ(readings.led_send_request, 0);
}

struct DisplayCase {
    const char* name;
    double temperature;
    bool shown;
};

TEST(ClimateDisplayTimer, TheReadoutAndGaugesFollowThePlausibleTemperaturesOnly) {
    DeviceState device;
    device.link.weather_station_present = 1;
    device.climate.weather_pressure = 759.7;
    device.climate.weather_pressure_kpa10 = 1012.6;
    device.climate.weather_altitude_m = -12.4;
    device.climate.weather_humidity = 41;
    device.climate.charge_current_ma = 12.345;

    // Gauges and charge label from a first plausible reading, kept through every implausible one.
    device.readings.weather_temperature = 21.0;
    climate_display_tick(device, 0);
    EXPECT_EQ(device.climate.charge_current_text, "12.35 mA");
    device.climate.charge_current_ma = 99;

    const DisplayCase cases[] = {
        {"zero", 0.0, false},        {"just above zero", 0.05, true},
        {"room", 23.46, true},       {"just below 110", 109.9, true},
        {"110", 110.0, false},       {"far above", 300.0, false},
        {"below zero", -4.0, false},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        device.readings.weather_temperature = c.temperature;
        device.climate.charge_current_text = "kept";
        const ClimateDisplay shown = climate_display_tick(device, 0);
        EXPECT_TRUE(shown.readout_written);
        EXPECT_EQ(device.climate.climate_readout_blue, 1);
        if (!c.shown) {
            EXPECT_EQ(device.climate.climate_readout, "");
            EXPECT_FALSE(shown.gauges.has_value());
            EXPECT_EQ(device.climate.charge_current_text, "kept");
            continue;
        }
        // 759.7 mmHg: truncated in the read-out, rounded on the gauge.
        EXPECT_EQ(device.climate.climate_readout.substr(device.climate.climate_readout.find(" C")),
                  " C  759 mmHg  41 %H");
        ASSERT_TRUE(shown.gauges.has_value());
        EXPECT_EQ(shown.gauges->pressure_mmhg, 760);
        EXPECT_EQ(shown.gauges->pressure_hpa, 1013);
        EXPECT_EQ(shown.gauges->altitude_m, -11);  // trunc(−12.4 + 0.5) = trunc(−11.9)
        EXPECT_EQ(shown.gauges->humidity, 41);
        EXPECT_EQ(shown.gauges->temperature, c.temperature);
        EXPECT_EQ(device.climate.charge_current_text, "99.00 mA");
    }
    device.readings.weather_temperature = 23.46;
    climate_display_tick(device, 0);
    EXPECT_EQ(device.climate.climate_readout, "23.5 C  759 mmHg  41 %H");
}

TEST(ClimateDisplayTimer, WithASpirometerAloneTheChargeCurrentAndGaugesShowButNotTheBlueReadout) {
    DeviceState device;
    device.readings.weather_temperature = 22;
    device.climate.charge_current_ma = 35.5;
    device.climate.climate_readout = "22.0 C  760 mmHg  40 %H";  // the spirometer's, in black
    const ClimateDisplay shown = climate_display_tick(device, 0);
    EXPECT_FALSE(shown.readout_written);
    EXPECT_EQ(device.climate.climate_readout, "22.0 C  760 mmHg  40 %H");
    EXPECT_EQ(device.climate.climate_readout_blue, 0);
    EXPECT_EQ(device.climate.charge_current_text, "35.50 mA");
    ASSERT_TRUE(shown.gauges.has_value());
    EXPECT_EQ(shown.gauges->temperature, 22);

    // No plausible reading (no spirometer has reported yet): nothing to show.
    device.readings.weather_temperature = 0;
    device.climate.charge_current_text.clear();
    EXPECT_FALSE(climate_display_tick(device, 0).gauges.has_value());
    EXPECT_EQ(device.climate.charge_current_text, "");
}

TEST(ClimateDisplayTimer, WritesNothingWhileClosing) {
    DeviceState device;
    device.readings.weather_temperature = 22;
    device.link.climate_device_present = 1;
    const ClimateDisplay closing = climate_display_tick(device, 1);
    EXPECT_FALSE(closing.readout_written);
    EXPECT_FALSE(closing.gauges.has_value());
    EXPECT_EQ(device.climate.climate_readout_blue, 0);
    EXPECT_EQ(device.climate.charge_current_text, "");
    EXPECT_TRUE(climate_display_tick(device, 0).readout_written);
    EXPECT_EQ(device.climate.climate_readout_blue, 1);
}

}  // namespace
}  // namespace spiro::device
