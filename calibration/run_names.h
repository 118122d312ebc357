#pragma once
// Date texts and file names of calibration runs.
#include <array>
#include <string>

#include "platform/time_service.h"

namespace spiro::calibration {

// "mmmm dd, yyyy, hh:mm:ss AM/PM" with English month names and a 12-hour clock, seconds kept and
// milliseconds dropped: "March 05, 2026, 02:07:09 PM". The form of `calibrated_date` and `checked_date`.
std::string calibration_date_text(const platform::LocalDateTime& now);

// The run stamp: day, month text, year, two blanks, then hour "H" minute "M" second: "5 Mar 2026  14H07M09".
// `month_texts` are the language's month abbreviations, January first.
std::string run_stamp(const platform::LocalDateTime& now, const std::array<std::string, 12>& month_texts);

// "dd, mmm, yyyy" with English month abbreviations whatever the language: "05, Mar, 2026".
std::string run_day_text(const platform::LocalDateTime& now);

// The run files' names.
std::string check_ok_file_name(const std::string& stamp);     // "Cal 3stroke check OK  (stamp).raw"
std::string recal_exp_file_name(const std::string& stamp);    // "Cal 3stroke recal exp  (stamp).raw"
std::string recal_ins_file_name(const std::string& stamp);    // "Cal 3stroke recal ins (stamp).raw"
std::string calibration_file_name(const std::string& stamp);  // "Calibration  (stamp).raw"
std::string day_file_name(const std::string& day_text);       // "calibration dd, mmm, yyyy.raw"

}  // namespace spiro::calibration
