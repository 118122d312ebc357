#pragma once
// The summary of a test just ended, shown beside its curves before the operator accepts or rejects it: one
// line of advice for the patient and, from the second test on, the differences of its FVC and FEV1 to the
// nearest stored test of the same phase.
#include <cstdint>
#include <optional>
#include <string>

#include "core/consultation_store.h"
#include "core/ui_texts.h"

namespace spiro::testing {

// A difference of this size or more (L) is shown in red.
inline constexpr double kLargeDifference = 0.2;
// The work mode in which a calibration is being saved: no advice is shown.

struct TestDifference {
    double value = 0;  // this test's value minus the other test's
    bool red = false;  // |value| of 0.2 L or more
};

struct TestSummary {
    std::optional<std::string> advice;             // for a forced (FVC) test outside `calibration_check`;
                                                   // for a ventilation (MVV) test only when it holds no
                                                   // expiration: "No expiration - blow out"
    std::optional<TestDifference> fvc_difference;  // Normal mode only
    std::optional<TestDifference> fev1_difference;
};

// The advice for test `test_number` (values of its best expiratory segment). A test in which the patient did
// not breathe out (no positive expired volume, best_segment.h) gets "No expiration - blow out" and no other
// advice. Otherwise the advice starts as
// "Acceptable Test" and is replaced by each later rule that applies, in this order: an expiration of fewer
// than 330 samples ("Blow out longer"); with more than one stored test, a time to peak above 0.12 s
// ("Blast out faster"), an FEV6 more than 0.15 L below the largest pre FEV6 ("Deeper breath"), a PEF more
// than 1 L/s below the largest pre PEF ("Blast out harder"); an FET below 6 s while the volume still changed
// by more than 0.025 L in the last second ("Blow out longer"); a back-extrapolated volume above 0.15 L and
// above 5 % of the FVC ("Dont hesistate"). The repeatability fields are those of the last ranking.
std::string advice_for_test(const core::ses& session, int test_number, core::WorkMode work_mode,
                            const core::UiTexts& texts);

// The whole summary of test `test_number` (1..10). A ventilation (MVV) test without an expiration
// (has_expiration) gets "No expiration - blow out" as its advice, one with an expiration no advice; a slow
// (SVC) test gets none, since a vital capacity may be breathed in. The differences are formed for a forced
// test numbered above 1 against the stored tests 1..test_count other than itself with the same `post` flag:
// the one of smallest magnitude (the first of equal ones); a magnitude of 1000 or more counts as none. Only
// tests in which the patient breathed out are compared.
TestSummary summarise_ended_test(const core::ses& session, int test_number, core::TestType test_type,
                                 std::int32_t spiro_mode, core::WorkMode work_mode,
                                 const core::UiTexts& texts);

}  // namespace spiro::testing
