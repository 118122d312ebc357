// The named units and codes: the store's scales and their conversions, the hardware generations, and the
// numbers the settings and consultation files hold for the named codes.
#include <gtest/gtest.h>

#include "core/hardware_generation.h"
#include "core/motion_channels.h"
#include "core/settings_codes.h"
#include "core/store_units.h"

namespace spiro::core {
namespace {

TEST(StoreUnits, VolumesAreThirtiethsOfALitreAndFlowsFifteenthsOfALitrePerSecond) {
    struct Case {
        double units, litres;
    };
    // volume units / 30 = litres
    const Case volumes[] = {{90, 3.0}, {-45, -1.5}, {127.5 - 123, 0.15}, {0, 0}};
    for (const Case& c : volumes) {
        EXPECT_DOUBLE_EQ(litres_from_units(c.units), c.litres) << c.units;
        EXPECT_DOUBLE_EQ(units_from_litres(c.litres), c.units) << c.litres;
    }
    // flow units / 15 = litres per second; an expiration is negative flow
    const Case flows[] = {{-150, -10.0}, {7.5, 0.5}, {3, 0.2}};
    for (const Case& c : flows) {
        EXPECT_DOUBLE_EQ(litres_per_second_from_units(c.units), c.litres) << c.units;
        EXPECT_DOUBLE_EQ(units_from_litres_per_second(c.litres), c.units) << c.litres;
    }
    // An integer grid step stays an integer: a 4-litre grid line lies at 120 units.
    static_assert(kVolumeUnitsPerLitre * 4 == 120 && kFlowUnitsPerLitrePerSecond * 2 == 30);
}

TEST(HardwareGeneration, NineByteBeforeFourAndSixtyFiveByteForFourAndFive) {
    struct Case {
        int hardware_version;
        bool nine_byte, sixty_five_byte;
    };
    const Case cases[] = {
        {0, true, false}, {3, true, false}, {4, false, true}, {5, false, true}, {6, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(is_nine_byte_generation(c.hardware_version), c.nine_byte) << c.hardware_version;
        EXPECT_EQ(is_sixty_five_byte_generation(c.hardware_version), c.sixty_five_byte) << c.hardware_version;
    }
}

TEST(StoredCodes, AreTheNumbersTheFilesHold) {
    // settings.spi: unit type 100 metric, 101 imperial; spiro mode 100 FEV6, 101 normal; recalculate 101 on.
    EXPECT_EQ(kUnitTypeMetric, 100);
    EXPECT_EQ(kUnitTypeImperial, 101);
    EXPECT_EQ(kSpiroModePcp, 100);
    EXPECT_EQ(kSpiroModeNormal, 101);
    EXPECT_EQ(kRecalculateOn, 101);
    EXPECT_EQ(kRecalculateOff, 100);
    // The consultation file's channel flag: 60 with motion channels, 0 without.
    EXPECT_EQ(motion_channel_flag(true), 60);
    EXPECT_EQ(motion_channel_flag(false), 0);
}

}  // namespace
}  // namespace spiro::core
