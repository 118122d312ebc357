#pragma once
// The best tests of a consultation: recomputation of every stored test's values, the ranking of the pre and
// post tests by FVC + FEV1 and by FIVC, and the choices in force (the ranks, or the operator's choice where
// the operator picked a test in the test panel).
//
// Callers run recalculate_tests, then (Accept, Reject) fill_choices_in_force or (the test-panel click, a
// consultation read) fill_best_tests, then find_variance (repeatability.h).
#include <cstdint>

#include "core/consultation_store.h"
#include "testing/back_extrapolation.h"

namespace spiro::testing {

// A test's group: its `post` flag, 0 before the bronchodilator, 1 after it. A test with another flag
// belongs to neither group and is never ranked.
inline constexpr std::uint8_t kPreTest = 0;
inline constexpr std::uint8_t kPostTest = 1;

// Four test numbers (0 = none) in the order of every best-test group of the store: post by FVC + FEV1, pre
// by FVC + FEV1, post by FIVC, pre by FIVC.
struct BestTests {
    std::int32_t post = 0;
    std::int32_t pre = 0;
    std::int32_t post_ins = 0;
    std::int32_t pre_ins = 0;
    bool operator==(const BestTests&) const = default;
};

// Recomputes the trial values of every stored test from its existing segments (the best segments' values,
// the back-extrapolation of the best expiratory segment, the MVV) and ranks the tests (rank_tests).
// Segmentation is not repeated: the segments and their recorded start and end volumes stay.
void recalculate_tests(core::ses& session, ExtrapolationMode mode);

// Writes the twelve rank fields: per group the three tests with the largest FVC + FEV1 of their best
// expiratory segment and the three with the largest FIVC of their best inspiratory segment (a test without
// such a segment takes no place in that ranking). Equal values rank the later test higher; missing places
// are 0.
void rank_tests(core::ses& session);

// The tests in force after Accept and Reject: best, second and third := ranks 1, 2 and 3 of each kind, then
// the operator's choice, where above 0, replaces the best.
void fill_choices_in_force(core::ses& session);

// The best tests after the test-panel click and a consultation read: best := rank 1 of each kind, replaced
// by the operator's choice where above 0. Second and third stay as they are.
void fill_best_tests(core::ses& session);

// Whether an operator's choice (`chosen_*`, perhaps read from an old file) stands: it names a stored test
// in which the patient breathed out (has_expiration). A choice that does not stand is neither shown, nor in
// force, nor marked in the test panel.
bool choice_stands(const core::ses& session, std::int32_t choice);

// The four tests the best-tests table shows: per kind the operator's choice where it stands, else rank 1.
BestTests shown_best_tests(const core::ses& session);

// The four tests in force, as the store holds them (`best_post_test`, `best_pre_test`, `best_post_ins_test`,
// `best_pre_ins_test`, which already carry the operator's choice): what the report, its tables and the
// exports print, so a header never names a test whose values are not the ones shown.
BestTests best_tests_in_force(const core::ses& session);

// The rank-1 tests and the operator's choices, each as a group of four.
BestTests rank1_tests(const core::ses& session);
BestTests chosen_tests(const core::ses& session);

}  // namespace spiro::testing
