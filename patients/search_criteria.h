#pragma once
// The search criteria of the patient window's Export page, and the one test of a loaded consultation against
// them that both the spreadsheet export of the database and the batch report use.
//
// A criterion is active or not; the consultation passes when it fails no active criterion (the age range is
// always active), or whatever the criteria say when "Export all, override search criteria" is checked. It is
// then taken only when its test type is the one chosen.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "core/consultation_store.h"

namespace spiro::patients {

// A calendar day; days compare as whole days (the time of day plays no part).
struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
    friend auto operator<=>(const CalendarDay&, const CalendarDay&) = default;
};

// The Gender list: "Male", "Female", then "Both", which leaves the sex open.
inline constexpr int kGenderBoth = 2;
// The Ethnicity list: the six groups in the order of `ethnicity` (0..5), then "All".
inline constexpr int kEthnicityAll = 6;

struct SearchCriteria {
    // Company, Department, Industry, Occupation, Medication (Windows-1252); an empty text is inactive, any
    // other text must equal the consultation's exactly (same letters, same case, same length).
    std::string company, department, industry, occupation, medication;
    int gender = kGenderBoth;       // position in the Gender list
    int ethnicity = kEthnicityAll;  // position in the Ethnicity list
    // The numbers selected in "Age" and "To"; nothing when a list has no selection (it cannot be read).
    std::optional<int> age_from = 2;
    std::optional<int> age_to = 109;
    CalendarDay from{2005, 2, 22};  // the From day and the To day both belong to the range
    CalendarDay to{2005, 2, 22};
    bool override_all = false;   // "Export all, override search criteria"
    core::TestType test_type = core::TestType::fvc;  // 0 FVC, 1 SVC, 2 MVV
};

// Why the criteria cannot be applied (an age list without a number), as the system says it:
// "'' is not a valid integer value". Nothing when they can.
std::optional<std::string> criteria_problem(const SearchCriteria& criteria);

// The day a consultation was tested.
CalendarDay test_day(const core::ses& session);

// Whether the consultation in `session` passes the criteria, its test type aside. `session.age` must hold
// the age at the test (core::derive_age_and_bmi). Criteria with a problem pass nothing.
bool passes_criteria(const SearchCriteria& criteria, const core::ses& session);

// Whether the consultation is taken: it passes and `test_type` (the file's) is the one chosen.
bool consultation_selected(const SearchCriteria& criteria, const core::ses& session,
                           core::TestType test_type);

}  // namespace spiro::patients
