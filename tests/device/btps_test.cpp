#include "device/btps.h"

#include <gtest/gtest.h>

namespace spiro::device {
namespace {

TEST(Btps, FactorsAtTheTemperatureOfTheirDirection) {
    // P 760, flow temperature 32 °C (PH2O 36): 724 × 310 / (713 × 305).
    EXPECT_NEAR(btps_exp(760, 22, 32), 724.0 * 310 / (713.0 * 305), 1e-12);
    EXPECT_NEAR(btps_exp(760, 22, 32), 1.032074, 1e-6);
    // P 760, room temperature 22 °C (PH2O 20): 740 × 310 / (713 × 295).
    EXPECT_NEAR(btps_ins(760, 22, 32), 740.0 * 310 / (713.0 * 295), 1e-12);
    EXPECT_NEAR(btps_ins(760, 22, 32), 1.090641, 1e-6);
    // The other temperature is not used.
    EXPECT_EQ(btps_exp(760, 5, 32), btps_exp(760, 40, 32));
    EXPECT_EQ(btps_ins(760, 22, 0), btps_ins(760, 22, 45));
}

TEST(Btps, PressureOf47IsTakenAs48) {
    // At 20 °C (PH2O 18): 30 × 310 / (1 × 293).
    EXPECT_NEAR(btps_factor(47, 20), 30.0 * 310 / 293, 1e-12);
    EXPECT_NEAR(btps_factor(47, 20), 31.74, 0.01);
}

TEST(Btps, WaterVapourTableAndItsEnds) {
    const std::pair<int, int> rows[] = {{0, 5},   {2, 5},   {3, 6},   {10, 9},  {11, 10}, {13, 11}, {14, 12},
                                        {18, 15}, {19, 16}, {20, 18}, {24, 22}, {25, 24}, {27, 27}, {36, 45},
                                        {37, 47}, {38, 50}, {39, 52}, {40, 55}, {45, 55}};
    for (auto [t, w] : rows) EXPECT_EQ(water_vapour_pressure(t), w) << t << " °C";
    // Outside 0..45 °C the nearest end of the table is used; the factor stays finite.
    EXPECT_EQ(water_vapour_pressure(-10), 5);
    EXPECT_EQ(water_vapour_pressure(60), 55);
    EXPECT_NEAR(btps_factor(760, -10), 755.0 * 310 / (713.0 * 263), 1e-12);
}

TEST(Btps, SessionFactorsComeFromItsAmbientValues) {
    core::ses session;
    session.pressure = 760;
    session.room_temp = 22;
    session.flow_temp = 32;
    set_session_btps_factors(session);
    EXPECT_NEAR(session.btps_exp_factor, 1.032074, 1e-6);
    EXPECT_NEAR(session.btps_ins_factor, 1.090641, 1e-6);
}

}  // namespace
}  // namespace spiro::device
