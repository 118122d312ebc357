/*
 * Tests the store's three clear operations, the age and BMI derivation, and the per-test arrays
 * that grow on demand. filled_store puts a nonzero marker in every field a clear may touch. Each
 * clear test runs one operation and then calls expect_common_reset, which checks the resets all
 * three share and the exact edges of each cleared range. Each test then checks what its operation
 * does differently with the patient fields, mvv and the test type.
 */
#include "core/consultation_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace spiro::core {
namespace {

// A store with something in every field that a clear operation may touch.
std::unique_ptr<ses> filled_store(StoreState& state) {
    auto s = std::make_unique<ses>();
    s->test_count = 3;
    s->next_test = 4;
    s->rep_fvc_pre_max = 4.1;
    s->rep_fev1_post_second = 2.9;
    s->exp_coef = {1, 2, 3, 4, 5, 6, 7, 8};
    s->ins_coef = {1, 2, 3, 4, 5, 6, 7, 8};
    // Each pointer best_test_fields yields is set to 2, so a later zero can only come from the
    // clear.
    for (std::int32_t* member : best_test_fields(*s)) *member = 2;
    s->last_name = "Smith";
    s->first_name = "Ann";
    s->birth_day = 3;
    s->birth_month = 4;
    s->birth_year = 1970;
    s->device_serial = "A123 (2015)";
    s->reference = "NHANES III";
    s->sex = 1;
    s->sex_text = "Female";
    s->height_cm = 181;
    s->doctor = "Dr. X";
    for (int t = 1; t <= kMaxTests; ++t) {
        test_record& test = s->test(t);
        test.mvv = 120;
        test.test_baseline = 512;
        test.n_samples = 20000;
        // The arrays are grown to cover index 20000, so index 10001 exists and can show that
        // entries past 10,000 survive a clear.
        test.ensure_sample_index(20000);
        test.ensure_channel_index(20000);
        std::fill(test.samples.begin(), test.samples.end(), 7);
        std::fill(test.accel1.begin(), test.accel1.end(), 7);
        std::fill(test.smoothed.begin(), test.smoothed.end(), 7.0);
        std::fill(test.vol_flow.begin(), test.vol_flow.end(), vol_flow_point{7, 7});
        test.post = 1;
        // All 600 curve records are filled, so records 101 and 501 lie just past the 100 and 500
        // that the clears reset.
        for (int k = 1; k <= 600; ++k) {
            curve& c = test.curve_at(k);
            c.expiratory = 1;
            c.start_index = 10;
            c.end_index = 20;
            c.peak = 5;
            c.fvc = 4;
            c.fev1 = 3;  // not among the fields a clear resets
        }
        test.curve_count = 600;
        test.best_exp_curve = 1;
        test.best_ins_curve = 2;
    }
    state.curve_shown.fill(1);
    state.test_type = core::TestType::mvv;
    return s;
}

// curves_cleared is how many curve records the operation resets. Record curves_cleared must be
// zeroed and record curves_cleared + 1 must keep its fvc of 4, which pins the boundary exactly.
void expect_common_reset(const ses& s, const StoreState& state, int curves_cleared) {
    EXPECT_EQ(s.test_count, 0);
    EXPECT_EQ(s.next_test, 1);
    for (auto flag : state.curve_shown) EXPECT_EQ(flag, 0);
    EXPECT_EQ(s.rep_fvc_pre_max, 0);
    EXPECT_EQ(s.rep_fev1_post_second, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.exp_coef[i], 0);
        EXPECT_EQ(s.ins_coef[i], 0);
    }
    // The sixth coefficient was filled with 6, so finding it unchanged shows clearing stops at
    // index 4.
    EXPECT_EQ(s.exp_coef[5], 6) << "only c1..c5 are cleared";
    // s is const here, and best_test_fields hands out writable pointers, so the fields are read
    // through a copy.
    ses copy = s;
    for (std::int32_t* member : best_test_fields(copy)) EXPECT_EQ(*member, 0);
    for (int t = 1; t <= kMaxTests; ++t) {
        const test_record& test = s.test(t);
        EXPECT_EQ(test.test_baseline, 0);
        EXPECT_EQ(test.n_samples, 0);
        EXPECT_EQ(test.samples[0], 0);
        EXPECT_EQ(test.samples[10000], 0);
        EXPECT_EQ(test.samples[10001], 7) << "entries past 10,000 are kept";
        EXPECT_EQ(test.accel1[10000], 0);
        EXPECT_EQ(test.smoothed[10000], 0);
        EXPECT_EQ(test.vol_flow[10000].flow, 0);
        EXPECT_EQ(test.post, 0);
        EXPECT_EQ(test.curve_at(curves_cleared).fvc, 0);
        EXPECT_EQ(test.curve_at(curves_cleared).start_index, 0);
        EXPECT_EQ(test.curve_at(curves_cleared).fev1, 3) << "other curve fields are kept";
        EXPECT_EQ(test.curve_at(curves_cleared + 1).fvc, 4) << "records past the cleared ones are kept";
        EXPECT_EQ(test.curve_count, 0);
        EXPECT_EQ(test.best_exp_curve, 0);
        EXPECT_EQ(test.best_ins_curve, 0);
    }
}

// clear_tests resets 100 curve records and zeroes mvv, but keeps the patient, the device serial
// and the chosen test type.
TEST(ClearOperations, ClearTestsKeepsThePatientAndZeroesMvv) {
    StoreState state;
    auto s = filled_store(state);
    clear_tests(*s, state);
    expect_common_reset(*s, state, 100);
    EXPECT_EQ(s->test(1).mvv, 0);
    EXPECT_EQ(s->last_name, "Smith");
    EXPECT_EQ(s->device_serial, "A123 (2015)");
    EXPECT_EQ(state.test_type, core::TestType::mvv);
}

// clear_session resets 500 curve records and keeps mvv. It puts every patient field back to a
// fixed default and sets the test type to fvc.
TEST(ClearOperations, ClearSessionResetsThePatientToDefaults) {
    StoreState state;
    auto s = filled_store(state);
    clear_session(*s, state);
    expect_common_reset(*s, state, 500);
    EXPECT_EQ(s->test(1).mvv, 120) << "clear_session keeps mvv";
    EXPECT_EQ(s->last_name, "");
    EXPECT_EQ(s->first_name, "");
    EXPECT_EQ(s->device_serial, "");
    EXPECT_EQ(s->doctor, "");
    EXPECT_EQ(s->birth_day, 15);
    EXPECT_EQ(s->birth_month, 6);
    EXPECT_EQ(s->birth_year, 1966);
    EXPECT_EQ(s->sex_text, "Male");
    EXPECT_EQ(s->sex, 0);
    EXPECT_EQ(s->reference, "ECCS");
    EXPECT_EQ(s->second_reference, "ECCS");
    EXPECT_EQ(s->smoking_text, "0 per day");
    EXPECT_EQ(s->ethnicity_text, "Caucasian");
    EXPECT_EQ(s->height_cm, 170);
    EXPECT_EQ(s->weight_kg, 60);
    EXPECT_EQ(state.test_type, core::TestType::fvc);
}

// clear_tests_and_serial resets like clear_tests and also empties the device serial. Unlike
// clear_tests it keeps mvv.
TEST(ClearOperations, ClearSession1EmptiesOnlyTheTestsAndTheDeviceSerial) {
    StoreState state;
    auto s = filled_store(state);
    clear_tests_and_serial(*s, state);
    expect_common_reset(*s, state, 100);
    EXPECT_EQ(s->device_serial, "");
    EXPECT_EQ(s->last_name, "Smith");
    EXPECT_EQ(s->first_name, "Ann");
    EXPECT_EQ(s->birth_year, 1970);
    EXPECT_EQ(s->test(1).mvv, 120);
    EXPECT_EQ(state.test_type, core::TestType::mvv);
}

TEST(SessionDat, AgeAtTheTestDateCountsABirthdayOnTheTestDay) {
    struct Case {
        int test_month, test_day, expected_age;
    } cases[] = {{6, 15, 50}, {6, 14, 49}, {7, 1, 50}, {5, 30, 49}};
    for (const auto& c : cases) {
        auto s = std::make_unique<ses>();
        s->birth_day = 15;
        s->birth_month = 6;
        s->birth_year = 1966;
        s->test_year = 2016;
        s->test_month = static_cast<std::uint16_t>(c.test_month);
        s->test_day = static_cast<std::uint16_t>(c.test_day);
        derive_age_and_bmi(*s);
        EXPECT_EQ(s->age, c.expected_age) << c.test_month << "/" << c.test_day;
    }
}

// 200 cm is 2.0 m, and 80 / 2.0² gives 20.0. When either weight or height is zero, bmi keeps its
// previous value of 20.0 instead of being recomputed.
TEST(SessionDat, BmiNeedsHeightAndWeight) {
    auto s = std::make_unique<ses>();
    s->height_cm = 200;
    s->weight_kg = 80;
    derive_age_and_bmi(*s);
    EXPECT_DOUBLE_EQ(s->bmi, 20.0);  // 80 / 2.0²
    s->weight_kg = 0;
    derive_age_and_bmi(*s);
    EXPECT_DOUBLE_EQ(s->bmi, 20.0);
    s->weight_kg = 90;
    s->height_cm = 0;
    derive_age_and_bmi(*s);
    EXPECT_DOUBLE_EQ(s->bmi, 20.0);
}

// ensure_sample_index(kMaxSamples) sizes the array to kMaxSamples + 1. A negative index or one
// past the limit returns false. curve_at counts from 1 up to kMaxCurves and throws out_of_range
// outside that range.
TEST(TidalArrays, GrowOnDemandWithinTheLimits) {
    test_record t;
    EXPECT_TRUE(t.samples.empty()) << "nothing is reserved up front";
    EXPECT_TRUE(t.ensure_sample_index(kMaxSamples));
    EXPECT_EQ(t.samples.size(), static_cast<std::size_t>(kMaxSamples) + 1);
    EXPECT_FALSE(t.ensure_sample_index(kMaxSamples + 1));
    EXPECT_FALSE(t.ensure_sample_index(-1));
    EXPECT_NO_THROW(t.curve_at(kMaxCurves));
    EXPECT_THROW(t.curve_at(0), std::out_of_range);
    EXPECT_THROW(t.curve_at(kMaxCurves + 1), std::out_of_range);
}

}  // namespace
}  // namespace spiro::core
