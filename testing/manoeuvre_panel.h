#pragma once
// The test panel beside the main graph: two curve slots per stored test (odd: the best expiratory curve,
// even: the best inspiratory curve) and the best-test markers, yellow beside the rank-1 tests and blue
// beside the operator's choices.
#include <cstdint>
#include <vector>

#include "core/consultation_store.h"

namespace spiro::testing {

inline constexpr int kSlotCount = core::kCurveShownSlots;

// The test (1..10) a slot (1..20) belongs to, and whether the slot holds its expiratory curve.
inline int slot_test(int slot) {
    return (slot + 1) / 2;
}
inline bool slot_is_expiratory(int slot) {
    return slot % 2 == 1;
}

// The slots of a test's two curves.
inline int expiratory_slot(int test) {
    return 2 * test - 1;
}
inline int inspiratory_slot(int test) {
    return 2 * test;
}

// The markers of the marker refresh, drawn after all 20 marker areas are erased, in drawing order.
struct BestTestMarkers {
    std::vector<int> yellow;  // rank-1 pre, pre inspiratory, post, post inspiratory tests
    std::vector<int> blue;    // chosen pre, pre inspiratory, post, post inspiratory tests
};

// The slots to mark; a test number of 0 (or one outside 1..10) marks nothing, nor does a choice that does
// not stand (choice_stands, best_tests.h).
BestTestMarkers best_test_markers(const core::ses& session);

}  // namespace spiro::testing
