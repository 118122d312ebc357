/*
 * Builds the date texts and raw-file names of calibration runs from a local date and time.
 * calibration_date_text and run_day_text use fixed English month tables, while run_stamp takes its
 * month texts from the caller. All three go through month_index, and the file-name helpers wrap
 * the resulting stamp or day text in fixed prefixes and the ".raw" suffix.
 */
#include "calibration/run_names.h"

#include <cstdio>

namespace spiro::calibration {

namespace {
constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::size_t month_index(int month) {
    // Clamps the month so no table is read outside its 12 entries: 0 or less gives index 0
    // (January), 13 or more gives index 11 (December).
    return static_cast<std::size_t>(month < 1 ? 0 : month > 12 ? 11 : month - 1);
}
}  // namespace

std::string calibration_date_text(const platform::LocalDateTime& now) {
    // Maps the 24-hour clock to 12 hours: hour 0 gives 12 AM, 12 gives 12 PM, 14 gives 2 PM.
    const int hour12 = now.hour % 12 == 0 ? 12 : now.hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%s %02d, %04d, %02d:%02d:%02d %s", kMonthNames[month_index(now.month)],
                  now.day, now.year, hour12, now.minute, now.second, now.hour < 12 ? "AM" : "PM");
    return text;
}

std::string run_stamp(const platform::LocalDateTime& now, const std::array<std::string, 12>& month_texts) {
    char time[32];
    // Pads hour, minute and second to two digits, so 14:07:09 gives "14H07M09", while the day and
    // year that follow are not padded.
    std::snprintf(time, sizeof time, "%02dH%02dM%02d", now.hour, now.minute, now.second);
    return std::to_string(now.day) + " " + month_texts[month_index(now.month)] + " " +
           std::to_string(now.year) + "  " + time;
}

std::string run_day_text(const platform::LocalDateTime& now) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d, %s, %04d", now.day, kMonthAbbreviations[month_index(now.month)],
                  now.year);
    return text;
}

std::string check_ok_file_name(const std::string& stamp) {
    return "Cal 3stroke check OK  (" + stamp + ").raw";
}
std::string recal_exp_file_name(const std::string& stamp) {
    return "Cal 3stroke recal exp  (" + stamp + ").raw";
}
std::string recal_ins_file_name(const std::string& stamp) {
    return "Cal 3stroke recal ins (" + stamp + ").raw";
}
std::string calibration_file_name(const std::string& stamp) {
    return "Calibration  (" + stamp + ").raw";
}
std::string day_file_name(const std::string& day_text) {
    return "calibration " + day_text + ".raw";
}

}  // namespace spiro::calibration
