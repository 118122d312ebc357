// Whole years of age on a date: the one rule that the store's age at the test date and the patient window's
// check of a typed birth date share.
#include "core/age_on.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/consultation_store.h"

namespace spiro::core {
namespace {

TEST(AgeOn, AYearIsCompleteOnTheBirthdayAndTheStoreCountsAlike) {
    struct Case {
        const char* name;
        int birth_year, birth_month, birth_day, year, month, day;
        std::int32_t age;
    };
    const Case cases[] = {
        {"birthday on the day", 1966, 6, 15, 2016, 6, 15, 50},          // 2016 - 1966
        {"the day before the birthday", 1966, 6, 15, 2016, 6, 14, 49},  // 2016 - 1966 - 1
        {"a later month", 1966, 6, 15, 2016, 7, 1, 50},
        {"an earlier month, later day", 1966, 6, 15, 2016, 5, 30, 49},
        // Born on 29 February: in a common year the year is complete on 1 March, not on 28 February.
        {"29 Feb birth, 28 Feb of a common year", 2000, 2, 29, 2023, 2, 28, 22},  // 2023 - 2000 - 1
        {"29 Feb birth, 1 Mar of a common year", 2000, 2, 29, 2023, 3, 1, 23},    // 2023 - 2000
        {"29 Feb birth, 29 Feb of a leap year", 2000, 2, 29, 2024, 2, 29, 24},
        // A date before the birth: negative, by the same sums.
        {"years before the birth", 2030, 5, 1, 2026, 12, 14, -4},   // 2026 - 2030, December after May
        {"the day before the birth", 2030, 5, 1, 2030, 4, 30, -1},  // 0 - 1
        {"the day of the birth", 2030, 5, 1, 2030, 5, 1, 0},
        // Dates that do not exist count by their numbers.
        {"an empty birth date", 0, 0, 0, 2026, 12, 14, 2026},       // 2026 - 0, month 12 after month 0
        {"an empty test date", 1990, 6, 15, 0, 0, 0, -1991},        // 0 - 1990 - 1
        {"31 Feb birth, 28 Feb", 1990, 2, 31, 1991, 2, 28, 0},      // 1991 - 1990 - 1: day 28 before 31
        {"31 Feb birth, 1 Mar", 1990, 2, 31, 1991, 3, 1, 1},        // 1991 - 1990
        {"month 13 birth, 31 Dec", 1990, 13, 1, 2020, 12, 31, 29},  // 2020 - 1990 - 1: month 12 before 13
    };
    for (const Case& c : cases) {
        EXPECT_EQ(age_on(c.birth_year, c.birth_month, c.birth_day, c.year, c.month, c.day), c.age) << c.name;
        auto session = std::make_unique<ses>();
        session->birth_year = c.birth_year;
        session->birth_month = c.birth_month;
        session->birth_day = c.birth_day;
        session->test_year = static_cast<std::uint16_t>(c.year);
        session->test_month = static_cast<std::uint16_t>(c.month);
        session->test_day = static_cast<std::uint16_t>(c.day);
        EXPECT_EQ(age_at_test_date(*session), c.age) << c.name;
    }
}

}  // namespace
}  // namespace spiro::core
