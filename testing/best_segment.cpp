/*
 * Copies a test's best expiratory or inspiratory segment out of the store, or gives a record of
 * zeros when the segment number the test records is not one it holds, and answers whether such a
 * segment exists. has_expiration builds on both, comparing the copied FVC with kLeastExpiration.
 */
#include "testing/best_segment.h"

#include <algorithm>

#include "core/decimal_compare.h"

namespace spiro::testing {

namespace {

// A segment number counts only when it lies in 1..curve_count and also within kMaxCurves, so a
// curve_count above the store's capacity never lets curve_at be reached past it.
bool held_segment(const core::test_record& test, std::int32_t k) {
    return k >= 1 && k <= test.curve_count && k <= core::kMaxCurves;
}

core::curve segment_or_zeros(const core::test_record& test, std::int32_t k) {
    if (!held_segment(test, k)) return {};
    return test.curve_at(k);
}

}  // namespace

core::curve best_expiratory_segment(const core::test_record& test) {
    return segment_or_zeros(test, test.best_exp_curve);
}

core::curve best_inspiratory_segment(const core::test_record& test) {
    return segment_or_zeros(test, test.best_ins_curve);
}

bool has_best_expiratory_segment(const core::test_record& test) {
    return held_segment(test, test.best_exp_curve);
}

bool has_best_inspiratory_segment(const core::test_record& test) {
    return held_segment(test, test.best_ins_curve);
}

bool has_expiration(const core::test_record& test) {
    return has_best_expiratory_segment(test) &&
           core::decimal_greater_equal(best_expiratory_segment(test).fvc, kLeastExpiration);
}

// A negative test_count gives 0 and one above kMaxTests gives kMaxTests, so callers' loops over
// 1..count stay inside the store.
int stored_test_count(const core::ses& session) {
    return std::clamp(session.test_count, 0, core::kMaxTests);
}

}  // namespace spiro::testing
