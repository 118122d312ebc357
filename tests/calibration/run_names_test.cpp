/*
 * Checks the texts derived from a local date and time for a calibration run: the 12-hour display
 * date, the run stamp built from a given month-name table, and the English day text. It also
 * checks the fixed file names built around a stamp.
 */
#include "calibration/run_names.h"

#include <gtest/gtest.h>

namespace spiro::calibration {
namespace {

TEST(RunNames, DatesStampsAndFileNames) {
    const platform::LocalDateTime afternoon{2026, 3, 5, 14, 7, 9, 750};
    // 14:07:09 becomes 02:07:09 PM, and the 750 in the last field does not appear.
    EXPECT_EQ(calibration_date_text(afternoon), "March 05, 2026, 02:07:09 PM");
    // Midnight shows as 12 AM.
    EXPECT_EQ(calibration_date_text({2026, 12, 31, 0, 0, 0, 0}), "December 31, 2026, 12:00:00 AM");
    // Noon shows as 12 PM.
    EXPECT_EQ(calibration_date_text({2026, 1, 9, 12, 30, 5, 0}), "January 09, 2026, 12:30:05 PM");

    // The stamp takes the language's month text; the day file always the English abbreviation.
    std::array<std::string, 12> german{"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun",
                                       "Jul", "Aug", "Sep",    "Okt", "Nov", "Dez"};
    const std::string stamp = run_stamp(afternoon, german);
    // Day without padding, then two spaces before the 24-hour time in H, M and S form.
    EXPECT_EQ(stamp, "5 M\xE4r 2026  14H07M09");
    EXPECT_EQ(run_day_text(afternoon), "05, Mar, 2026");

    EXPECT_EQ(check_ok_file_name("S"), "Cal 3stroke check OK  (S).raw");
    EXPECT_EQ(recal_exp_file_name("S"), "Cal 3stroke recal exp  (S).raw");
    // This name has one space before the bracket where the others have two.
    EXPECT_EQ(recal_ins_file_name("S"), "Cal 3stroke recal ins (S).raw");
    EXPECT_EQ(calibration_file_name("S"), "Calibration  (S).raw");
    EXPECT_EQ(day_file_name(run_day_text(afternoon)), "calibration 05, Mar, 2026.raw");
}

}  // namespace
}  // namespace spiro::calibration
