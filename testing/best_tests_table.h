#pragma once
// The values table of the best tests at the top of the left graph: per row a label and the values of the
// best pre and the best post test, by manoeuvre and `spiro_mode`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "testing/best_tests.h"

namespace spiro::testing {

struct BestTestsRow {
    double y = 0;                          // the row's line in window units
    std::string label;                     // from the text table
    std::optional<std::string> pre, post;  // formatted values; none where nothing is written
};

struct BestTestsTable {
    // "(" + expiratory test + "-" + inspiratory test + ")" above each column with a test (SVC and FVC).
    std::optional<std::string> pre_title, post_title;
    std::vector<BestTestsRow> rows;
};

// The table for `tests` (test numbers 1..10, 0 none). Expiratory values come from the expiratory test's best
// expiratory segment, FIVC and PIF from the inspiratory test's best inspiratory segment and are written only
// when above 0; an MVV test shows the test's MVV.
BestTestsTable best_tests_table(const core::ses& session, const BestTests& tests, core::TestType test_type,
                                std::int32_t spiro_mode, const core::UiTexts& texts);

}  // namespace spiro::testing
