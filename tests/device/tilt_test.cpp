#include "device/tilt.h"

#include <gtest/gtest.h>

namespace spiro::device {
namespace {

TEST(Tilt, AllAxesAtTheCentreReadLevel) {
    TiltState t;
    for (int i = 0; i < 20; ++i) calculate_acceleration(t, 127, 127, 127);
    // arctan(0 / 0) has no value; the sensor reading no acceleration counts as level.
    EXPECT_EQ(t.tilt_x, 0);
    EXPECT_EQ(t.tilt_y, 0);
    EXPECT_EQ(t.tilt_z, 0);
    EXPECT_EQ(t.tilt_roll, 0);
    EXPECT_EQ(t.tilt_pitch, 0);
}

TEST(Tilt, AnglesAndTheirFolding) {
    struct Case {
        double x, y, z;
        double tilt_x, tilt_y, tilt_z;
    };
    const Case cases[] = {
        // y up (ay 100): A_y = 90 > 65 gives tilt_x = 90 + 90, tilt_z = 0.
        {127, 227, 127, 180, 90, 0},
        // x up (ax 100): A_x = 90, A_y = 0, |A_z| < 35 and A_x > 65: tilt_x = A_y + 90.
        {227, 127, 127, 90, 0, 0},
        // x down: A_x = −90 < −65: tilt_x = −(A_y + 90).
        {27, 127, 127, -90, 0, 0},
        // ax = ay = 50: A_x = A_y = 45, A_z = 0; A_y > 0 and 0 < A_x < 65: tilt_x = 180 − 45.
        {177, 177, 127, 135, 45, 0},
        // ax = −50, ay = 50: A_x = −45: tilt_x = −(−45 + 180).
        {77, 177, 127, -135, 45, 0},
        // az = ay = 50, ax = 0: |A_x| < 35 folds tilt_z the same way: 180 − 45; tilt_x = A_x = 0.
        {127, 177, 177, 0, 45, 135},
    };
    for (const Case& c : cases) {
        TiltState t;
        calculate_acceleration(t, c.x, c.y, c.z);
        EXPECT_NEAR(t.tilt_x, c.tilt_x, 1e-4) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(t.tilt_y, c.tilt_y, 1e-4) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(t.tilt_z, c.tilt_z, 1e-4) << c.x << "," << c.y << "," << c.z;
    }
}

TEST(Tilt, MeansOfTheLastTwentyReportsLessTheUprightOffsets) {
    TiltState t;
    t.accel_up_x = 10;
    t.accel_up_z = -5;
    calculate_acceleration(t, 177, 177, 127);         // tilt_x 135
    EXPECT_NEAR(t.tilt_roll, 135.0 / 20 - 10, 1e-4);  // one entry of twenty
    for (int i = 0; i < 19; ++i) calculate_acceleration(t, 177, 177, 127);
    EXPECT_NEAR(t.tilt_roll, 135 - 10, 1e-4);
    EXPECT_NEAR(t.tilt_mean_y, 45, 1e-4);
    EXPECT_NEAR(t.tilt_pitch, 0 + 5, 1e-4);
    // Twenty new readings replace all twenty old ones.
    for (int i = 0; i < 20; ++i) calculate_acceleration(t, 127, 227, 127);
    EXPECT_NEAR(t.tilt_roll, 180 - 10, 1e-4);
    EXPECT_NEAR(t.tilt_mean_y, 90, 1e-4);
}

}  // namespace
}  // namespace spiro::device
