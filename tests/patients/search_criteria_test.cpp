// The search criteria of the Export page, shared by the database export and the batch report.
#include "patients/search_criteria.h"

#include <gtest/gtest.h>

#include <functional>

namespace spiro::patients {
namespace {

// A woman of 54, Asian (3), tested on 17 May 2024.
core::ses consultation() {
    core::ses s;
    s.company = "Mill Ltd";
    s.department = "Ovens";
    s.industry = "Food";
    s.occupation = "Baker";
    s.medication = "Salbutamol";
    s.sex = 1;
    s.ethnicity = 3;
    // Age 54 sits on both ends of the age cases: age_from 54 and age_to 54 pass while 55 and 53
    // fail, so both age bounds are inclusive.
    s.age = 54;
    s.test_year = 2024;
    s.test_month = 5;
    s.test_day = 17;
    return s;
}

// Every criterion inactive but the age range and the dates, which enclose the test day.
SearchCriteria open_criteria() {
    SearchCriteria c;
    c.from = {2005, 2, 22};
    // The end date is three days after the test day, so the cases that check the upper end set
    // their own "to" date.
    c.to = {2024, 5, 20};
    return c;
}

// Each case starts from open_criteria and changes only what its lambda sets, so a failing case
// points at that one criterion, and no case depends on another.
TEST(SearchCriteria, EachCriterionMatchesAndMismatches) {
    const struct {
        const char* what;
        std::function<void(SearchCriteria&)> set;
        bool passes;
    } cases[] = {
        {"nothing active", [](SearchCriteria&) {}, true},
        {"company equal", [](SearchCriteria& c) { c.company = "Mill Ltd"; }, true},
        {"company in capitals", [](SearchCriteria& c) { c.company = "MILL LTD"; }, false},
        {"company shorter", [](SearchCriteria& c) { c.company = "Mill"; }, false},
        {"department equal", [](SearchCriteria& c) { c.department = "Ovens"; }, true},
        {"department other", [](SearchCriteria& c) { c.department = "Stores"; }, false},
        {"industry equal", [](SearchCriteria& c) { c.industry = "Food"; }, true},
        {"industry other", [](SearchCriteria& c) { c.industry = "food"; }, false},
        {"occupation equal", [](SearchCriteria& c) { c.occupation = "Baker"; }, true},
        {"occupation other", [](SearchCriteria& c) { c.occupation = "Baker "; }, false},
        {"medication equal", [](SearchCriteria& c) { c.medication = "Salbutamol"; }, true},
        {"medication other", [](SearchCriteria& c) { c.medication = "None"; }, false},
        {"gender female", [](SearchCriteria& c) { c.gender = 1; }, true},
        {"gender male", [](SearchCriteria& c) { c.gender = 0; }, false},
        {"ethnicity Asian", [](SearchCriteria& c) { c.ethnicity = 3; }, true},
        {"ethnicity Caucasian", [](SearchCriteria& c) { c.ethnicity = 0; }, false},
        {"age from 54", [](SearchCriteria& c) { c.age_from = 54; }, true},
        {"age from 55", [](SearchCriteria& c) { c.age_from = 55; }, false},
        {"age to 54", [](SearchCriteria& c) { c.age_to = 54; }, true},
        {"age to 53", [](SearchCriteria& c) { c.age_to = 53; }, false},
        {"From the test day",
         [](SearchCriteria& c) {
             // Both date bounds are inclusive. A "from" date on 17 May passes and 18 May fails. A
             // "to" date on 17 May passes and 16 May fails.
             c.from = {2024, 5, 17};
         },
         true},
        {"From the day after",
         [](SearchCriteria& c) {
             c.from = {2024, 5, 18};
         },
         false},
        {"To the test day",
         [](SearchCriteria& c) {
             c.to = {2024, 5, 17};
         },
         true},
        {"To the day before",
         [](SearchCriteria& c) {
             c.to = {2024, 5, 16};
         },
         false},
        {"From a later month",
         [](SearchCriteria& c) {
             // This date is 1 June, and its day number 1 is below the test day 17, yet it fails.
             // Dates therefore compare by year, then month, then day, not field by field.
             c.from = {2024, 6, 1};
         },
         false},
        {"To an earlier year",
         [](SearchCriteria& c) {
             // Month 12 and day 31 both exceed the test day's 5 and 17, yet the earlier year alone
             // decides and the case fails.
             c.to = {2023, 12, 31};
         },
         false},
        {"Today on the test day",
         [](SearchCriteria& c) {
             // "From" equal to "to" makes a one-day range that still holds the test day.
             c.from = c.to = {2024, 5, 17};
         },
         true},
        {"override with every criterion failing",
         [](SearchCriteria& c) {
             c.company = "Other";
             c.gender = 0;
             c.ethnicity = 0;
             c.age_from = 60;
             c.from = {2025, 1, 1};
             // With override_all set, passes_criteria accepts the consultation although company,
             // gender, ethnicity, age and the "from" date all reject it.
             c.override_all = true;
         },
         true},
        {"override unchecked with one failing", [](SearchCriteria& c) { c.gender = 0; }, false},
    };
    const core::ses s = consultation();
    for (const auto& c : cases) {
        // Each case gets a fresh copy of the open criteria, so one case's changes never carry into
        // the next.
        SearchCriteria criteria = open_criteria();
        c.set(criteria);
        EXPECT_EQ(passes_criteria(criteria, s), c.passes) << c.what;
    }
}

TEST(SearchCriteria, TakesOnlyTheChosenTestType) {
    const core::ses s = consultation();
    SearchCriteria c = open_criteria();
    // Of the nine pairs of chosen and actual type, consultation_selected is true only for the
    // three where they are equal.
    for (std::int32_t chosen = 0; chosen <= 2; ++chosen) {
        c.test_type = core::TestType{chosen};
        for (std::int32_t type = 0; type <= 2; ++type)
            EXPECT_EQ(consultation_selected(c, s, core::TestType{type}), type == chosen)
                << chosen << " " << type;
    }
    // The override does not widen the test type.
    c.override_all = true;
    c.test_type = core::TestType::svc;
    EXPECT_FALSE(consultation_selected(c, s, core::TestType::fvc));
    EXPECT_TRUE(consultation_selected(c, s, core::TestType::svc));
}

TEST(SearchCriteria, AnAgeListWithoutANumberCannotBeAppliedAndPassesNothing) {
    const core::ses s = consultation();
    SearchCriteria c = open_criteria();
    EXPECT_EQ(criteria_problem(c), std::nullopt);
    // Without an upper age the range has no number. criteria_problem names the empty value, and
    // passes_criteria rejects the consultation even with override_all set, unlike the override
    // case above.
    c.age_to.reset();
    c.override_all = true;
    EXPECT_EQ(criteria_problem(c), "'' is not a valid integer value");
    EXPECT_FALSE(passes_criteria(c, s));
}

}  // namespace
}  // namespace spiro::patients
