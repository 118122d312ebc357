/*
 * Tests that battery_picture_index maps a battery voltage onto pictures 3 to 17 only when the
 * report's first byte marks a status report, and that battery_picture applies this to the newest
 * report in the device ring.
 */
#include "device/battery_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace spiro::device {
namespace {

TEST(BatteryPicture, VoltsMapOntoPicturesThreeToSeventeen) {
    struct Case {
        double volts;
        int picture;
    };
    // trunc((v − 3) / 2 × 17 + 0.5) + 2: 4.0 V gives trunc(9.0) + 2 = 11; 3.5 V trunc(4.75) + 2 = 6.
    const Case cases[] = {{4.0, 11},
                          {3.5, 6},
                          {3.0, 3},
                          {2.0, 3},
                          {5.0, 17},
                          {6.0, 17},
                          {std::numeric_limits<double>::quiet_NaN(), 3},
                          {1e300, 17}};
    // Voltages below 3 V, NaN, and values above 5 V are clamped to the end pictures 3 and 17.
    for (const Case& c : cases) EXPECT_EQ(battery_picture_index(0xC8, c.volts), c.picture) << c.volts;
}

TEST(BatteryPicture, OnlyStatusReportsShowAPicture) {
    EXPECT_EQ(battery_picture_index(0xC9, 4.0), 11);  // a status report that is also a reply
    // 0x48 is 0xC8 with its top bit cleared, and it shows no picture.
    EXPECT_FALSE(battery_picture_index(0x48, 4.0).has_value());
    EXPECT_FALSE(battery_picture_index(0x00, 4.0).has_value());
}

TEST(BatteryPicture, TakenFromTheNewestReportInTheRing) {
    DeviceState device;
    device.readings.spiro_battery_volts = 4.0;
    std::array<std::uint8_t, 64> status{};
    status[0] = 0xC8;  // report byte 1
    store_report(device.ring, status);
    EXPECT_EQ(battery_picture(device), 11);
    // Only the newest report counts, so the earlier status report no longer gives a picture.
    store_report(device.ring, std::array<std::uint8_t, 64>{});  // a sample report is newest now
    EXPECT_FALSE(battery_picture(device).has_value());
}

}  // namespace
}  // namespace spiro::device
