#include "testing/manoeuvre_panel.h"

#include "testing/best_tests.h"

namespace spiro::testing {

namespace {

void add_marker(std::vector<int>& marker_slots, std::int32_t test, bool expiratory) {
    if (test < 1 || test > core::kMaxTests) return;
    marker_slots.push_back(expiratory ? expiratory_slot(test) : inspiratory_slot(test));
}

}  // namespace

BestTestMarkers best_test_markers(const core::ses& s) {
    BestTestMarkers markers;
    add_marker(markers.yellow, s.rank1_pre_test, true);
    add_marker(markers.yellow, s.rank1_pre_ins_test, false);
    add_marker(markers.yellow, s.rank1_post_test, true);
    add_marker(markers.yellow, s.rank1_post_ins_test, false);
    // A choice that does not stand (a test without an expiration, named by an old file) is marked nowhere,
    // as the best-tests table and the report pass it over.
    const auto add_choice = [&](std::int32_t choice, bool expiratory) {
        if (choice_stands(s, choice)) add_marker(markers.blue, choice, expiratory);
    };
    add_choice(s.chosen_pre_test, true);
    add_choice(s.chosen_pre_ins_test, false);
    add_choice(s.chosen_post_test, true);
    add_choice(s.chosen_post_ins_test, false);
    return markers;
}

}  // namespace spiro::testing
