/*
 * Runs the analysis of one stored test in place on the session; both entry points return at once
 * when stored_test finds no test. Segmentation picks the best segments, and their end volumes are
 * recorded. For an ended test, FIF50 is then reset, and each best segment gets its parameters and
 * back-extrapolation.
 */
#include "testing/manoeuvre_analysis.h"

#include <algorithm>

#include "testing/analysis_series.h"
#include "testing/segmentation.h"
#include "testing/trial_parameters.h"

namespace spiro::testing {

namespace {

// End clears FIF50 in the first thousand trial records before the best segments get their values.
constexpr std::int32_t kFif50ClearedRecords = 1000;

void clear_fif50(core::test_record& test) {
    // The highest curve index. With 5 curves it is 4, so records 1..4 are cleared; index 0 is
    // never touched, and an empty list clears nothing.
    const auto held = static_cast<std::int32_t>(test.curves.size()) - 1;
    for (std::int32_t k = 1; k <= std::min(kFif50ClearedRecords, held); ++k) test.curve_at(k).fif50 = 0;
}

void record_best_segment_ends(core::ses& session, int test_number) {
    const core::test_record& test = session.test(test_number);
    extrapolate_graph(session, test_number, test.best_exp_curve);
    extrapolate_graph(session, test_number, test.best_ins_curve);
}

}  // namespace

void segment_test(core::ses& session, int test_number, core::TestType test_type) {
    if (stored_test(session, test_number) == nullptr) return;
    segment_trials(session, test_number, test_type);
    record_best_segment_ends(session, test_number);
}

void analyse_ended_test(core::ses& session, int test_number, const AnalysisOptions& options) {
    core::test_record* test = stored_test(session, test_number);
    if (test == nullptr) return;
    segment_trials(session, test_number, options.test_type);
    // MVV is reset for every type, so only an MVV test ends with a value.
    test->mvv = 0;
    if (options.test_type == core::TestType::mvv) find_mvv(session, test_number);
    record_best_segment_ends(session, test_number);
    clear_fif50(*test);
    for (const std::int32_t best : {test->best_exp_curve, test->best_ins_curve}) {
        // A best-segment number of 0 or less means no such segment, and it gets no values.
        if (best <= 0) continue;
        find_values(session, test_number, best);
        back_extrapolate(session, test_number, best, options.extrapolation_mode);
    }
}

}  // namespace spiro::testing
