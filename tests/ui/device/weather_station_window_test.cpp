/*
 * Checks the weather station window offscreen: its title, its six gauges found by object name, and
 * show_values putting each field of GaugeValues on its gauge. It then pushes values past each
 * gauge's range and a NaN, expecting each to be held at the limit it crossed. Finally it renders
 * the window to check that painting at those limits works.
 */
#include "ui/device/weather_station_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <limits>

#include "support/window_test.h"
#include "workstation/workstation.h"

namespace spiro::device {
namespace {

class WeatherStationWindowTest : public test::WindowTest {};

TEST_F(WeatherStationWindowTest, EachGaugeTakesItsValueWithinItsRange) {
    WeatherStationWindow window(context);
    EXPECT_EQ(window.windowTitle(), "Reading Weather Station");
    for (const char* name : {"ILAngularGauge1", "ILAngularGauge2", "ILAngularGauge3", "ILLinearGauge1",
                             "ILThermometer1", "ILSegmentGauge1"}) {
        EXPECT_NE(window.findChild<Gauge*>(name), nullptr) << name;
    }

    // The fields are humidity, pressure in mmHg and in hPa, altitude and temperature; the one
    // temperature goes to both the thermometer and the segment gauge.
    GaugeValues v{41, 760, 1013, -11, 23.46};
    window.show_values(v);
    EXPECT_EQ(window.humidity()->value(), 41);
    EXPECT_EQ(window.pressure_mmhg()->value(), 760);
    EXPECT_EQ(window.pressure_hpa()->value(), 1013);
    EXPECT_EQ(window.altitude()->value(), -11);
    EXPECT_EQ(window.thermometer()->value(), 23.46);
    EXPECT_EQ(window.temperature_segments()->value(), 23.46);

    // Out of range on both sides, and no number at all.
    struct Case {
        double value;
        double shown;
    };
    Gauge& humidity = *window.humidity();
    // Humidity spans 0 to 100: -25 shows 0, 140 shows 100, 99.5 keeps its fraction, and NaN shows
    // the minimum 0.
    for (const Case c : {Case{-25, 0}, Case{100, 100}, Case{140, 100}, Case{99.5, 99.5},
                         Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
        humidity.set_value(c.value);
        EXPECT_EQ(humidity.value(), c.shown) << c.value;
    }
    // 7.6 mmHg, altitude 50000 and -40 degrees lie outside their gauges' ranges; the checks only
    // compare with each gauge's own minimum or maximum.
    window.show_values({0, 7.6, 10, 50000, -40});
    EXPECT_EQ(window.pressure_mmhg()->value(), window.pressure_mmhg()->minimum());
    EXPECT_EQ(window.altitude()->value(), window.altitude()->maximum());
    EXPECT_EQ(window.thermometer()->value(), window.thermometer()->minimum());
    window.show();
    // grab() paints the shown window into a pixmap, so each gauge draws at its limits.
    window.grab();  // every look paints at its limits
}

}  // namespace
}  // namespace spiro::device
