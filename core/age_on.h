#pragma once
// Whole years of age on a date: the one rule for the store's age at the test date (core::age_at_test_date)
// and for the age the patient window checks against an equation set while a birth date is typed.
#include <cstdint>

namespace spiro::core {

// The age in whole years on the day `year`-`month`-`day` of someone born on `birth_year`-`birth_month`-
// `birth_day`: a year is complete on the birthday, so it is one less while that year's birthday is to come
// (someone born on 29 February completes a year on 1 March of a common year). The numbers are taken as they
// are, unchecked: a date before the birth gives a negative age, and a date that does not exist (0 for an
// empty date, 31 February) counts by its numbers alike.
constexpr std::int32_t age_on(int birth_year, int birth_month, int birth_day, int year, int month, int day) {
    const bool birthday_reached = month > birth_month || (month == birth_month && day >= birth_day);
    return year - birth_year - (birthday_reached ? 0 : 1);
}

}  // namespace spiro::core
