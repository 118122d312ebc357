// Copies between the device calibration sets, and when the normal set may enter the working set.
#include "device/device_calibration_sets.h"

#include <gtest/gtest.h>

namespace spiro::device {
namespace {

// Expiratory coefficients 1..5, then inspiratory 6..10; the values are all distinct, so any
// swapped or shifted slot changes the comparison.
const calibration::CoefficientSet kSet{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};

// Indices 5..7 (C6 to C8) are seeded non-zero in two of the four eight-slot arrays, so the test
// proves that only the first five slots of each array are written.
TEST(DeviceCalibrationSets, BothSetsTakeC1ToC5AndKeepC6ToC8) {
    DeviceState state;
    state.factory_ecoef = {0, 0, 0, 0, 0, 61, 71, 81};
    state.normal_icoef = {0, 0, 0, 0, 0, -6, -7, -8};
    set_both_device_sets(state, kSet);
    EXPECT_EQ(state.factory_ecoef, (DeviceCoefficients{1, 2, 3, 4, 5, 61, 71, 81}));
    EXPECT_EQ(state.factory_icoef, (DeviceCoefficients{6, 7, 8, 9, 10, 0, 0, 0}));
    EXPECT_EQ(state.normal_ecoef, (DeviceCoefficients{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(state.normal_icoef, (DeviceCoefficients{6, 7, 8, 9, 10, -6, -7, -8}));
}

TEST(DeviceCalibrationSets, CoefficientBufferHoldsExpiratoryThenInspiratory) {
    const CoefficientBuffer buffer = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(coefficient_buffer_set(buffer), kSet);
}

// Distinct values at index 6 in the normal and factory expiratory arrays: the factory value must
// survive the copy, while the normal value must not travel with it.
TEST(DeviceCalibrationSets, NormalToFactoryCopiesOnlyC1ToC5) {
    DeviceState state;
    put_stored_coefficients(state.normal_ecoef, state.normal_icoef, kSet);
    state.normal_ecoef[6] = 99;
    state.factory_ecoef[6] = 42;
    copy_normal_to_factory(state);
    EXPECT_EQ(factory_set(state), kSet);
    EXPECT_EQ(state.factory_ecoef[6], 42);
}

// The normal set is offered only when normal_set_from_device is 1 and the caller passes true, and
// forget_device_calibration_source turns the offer off again.
TEST(DeviceCalibrationSets, WorkingSetTakesTheNormalSetOnlyWhenItCameFromTheAttachedDevice) {
    DeviceState state;
    put_stored_coefficients(state.normal_ecoef, state.normal_icoef, kSet);
    EXPECT_FALSE(device_normal_set_for_working_set(state, true).has_value());

    state.normal_set_from_device = 1;
    EXPECT_EQ(device_normal_set_for_working_set(state, true), kSet);
    EXPECT_FALSE(device_normal_set_for_working_set(state, false).has_value());  // no device memory in use

    forget_device_calibration_source(state);
    EXPECT_FALSE(device_normal_set_for_working_set(state, true).has_value());
}

TEST(DeviceCalibrationSets, ClimateReadsAndWritesTheThreeFields) {
    DeviceState state;
    set_calibration_climate(state, {745, 19, 55});
    EXPECT_EQ(state.cal_pressure, 745);
    EXPECT_EQ(state.cal_temp, 19);
    EXPECT_EQ(state.cal_humidity, 55);
    EXPECT_EQ(calibration_climate(state), (CalibrationClimate{745, 19, 55}));
}

}  // namespace
}  // namespace spiro::device
