/*
 * Tests one loaded consultation against the Export page's criteria. Each active text, the sex, the
 * ethnicity, the age range and the day range can each add a failure, and the consultation passes
 * only with none. The check for an unreadable age list comes before the override, so such criteria
 * pass nothing even with override on. consultation_selected also requires the chosen test type.
 */
#include "patients/search_criteria.h"

namespace spiro::patients {

namespace {

// Counts one failure for an active text criterion that differs from the consultation's text.
int text_failure(const std::string& criterion, const std::string& value) {
    // Comparison is exact: "ACME" against "Acme" counts 1.
    return !criterion.empty() && criterion != value ? 1 : 0;
}

}  // namespace

std::optional<std::string> criteria_problem(const SearchCriteria& criteria) {
    if (!criteria.age_from || !criteria.age_to) return std::string("'' is not a valid integer value");
    return std::nullopt;
}

CalendarDay test_day(const core::ses& session) {
    return {session.test_year, session.test_month, session.test_day};
}

bool passes_criteria(const SearchCriteria& c, const core::ses& s) {
    if (criteria_problem(c)) return false;
    if (c.override_all) return true;
    int failed = 0;
    failed += text_failure(c.company, s.company);
    failed += text_failure(c.department, s.department);
    failed += text_failure(c.industry, s.industry);
    failed += text_failure(c.occupation, s.occupation);
    failed += text_failure(c.medication, s.medication);
    // Negative positions, or kGenderBoth and above, leave the sex open.
    if (c.gender >= 0 && c.gender < kGenderBoth && s.sex != c.gender) ++failed;
    if (c.ethnicity >= 0 && c.ethnicity < kEthnicityAll && s.ethnicity != c.ethnicity) ++failed;
    // Both ages are set by now, since criteria_problem returned early otherwise. The bounds are
    // inclusive: with 2 to 109, age 109 passes and 110 fails.
    if (*c.age_from > s.age || *c.age_to < s.age) ++failed;
    const CalendarDay tested = test_day(s);
    // Days compare as year, month, day, so both the From and To days are inside the range.
    if (tested < c.from) ++failed;
    if (tested > c.to) ++failed;
    return failed == 0;
}

bool consultation_selected(const SearchCriteria& criteria, const core::ses& session,
                           core::TestType test_type) {
    return passes_criteria(criteria, session) && test_type == criteria.test_type;
}

}  // namespace spiro::patients
