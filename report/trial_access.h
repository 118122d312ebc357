#pragma once
// Bounded access to the tests and trial records the graph drawers are handed: a test number, trial number
// or sample index outside what the store holds gives nothing instead of reading past it.
#include <cstdint>

#include "core/consultation_store.h"

namespace spiro::report {

// Test `test` (1..10), or null.
inline const core::test_record* test_of(const core::ses& session, std::int32_t test) {
    if (test < 1 || test > core::kMaxTests) return nullptr;
    return &session.test(test);
}

// The best expiratory and inspiratory trial numbers of test `test`, or 0 for no such test.
inline std::int32_t best_exp_curve(const core::ses& session, std::int32_t test) {
    const core::test_record* t = test_of(session, test);
    return t ? t->best_exp_curve : 0;
}
inline std::int32_t best_ins_curve(const core::ses& session, std::int32_t test) {
    const core::test_record* t = test_of(session, test);
    return t ? t->best_ins_curve : 0;
}

// Trial record `curve` (1..curve_count) of test `test`, or null.
inline const core::curve* trial_of(const core::ses& session, std::int32_t test, std::int32_t curve) {
    const core::test_record* t = test_of(session, test);
    if (!t || curve < 1 || curve > t->curve_count || static_cast<std::size_t>(curve) >= t->curves.size()) {
        return nullptr;
    }
    return &t->curves[static_cast<std::size_t>(curve)];
}

// Whether sample i has a volume and flow.
inline bool has_sample(const core::test_record& test, std::int64_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < test.vol_flow.size();
}

inline const core::vol_flow_point& sample(const core::test_record& test, std::int64_t i) {
    return test.vol_flow[static_cast<std::size_t>(i)];
}

}  // namespace spiro::report
