#pragma once
// The user settings: one `sett` record (`settings`, owned by the Workstation), kept in settings.spi by
// settings_file.h. Texts hold Windows-1252 bytes; folder texts become paths through their UTF-8 form.
//
// Start values are those of a program that has not read a settings file yet. Where the loader replaces an
// unusable stored value by a fixed value (decay cutoffs, `recalculate`), the record starts with that value,
// so a first start behaves as every later start does and the file it writes loads back unchanged.
#include <array>
#include <cstdint>
#include <string>

#include "core/settings_codes.h"

namespace spiro::core {

struct sett {
    std::uint8_t charge_rate = 0;  // radio charge-rate index: 0 high, 1 medium, 2 low
    std::string language_file;     // full path of the language file, rebuilt from `language` at every load
    std::uint8_t language = 0;     // 0 English, 1 language file, 2 Portuguese, 3 Spanish, 4 German
    double decay_cutoff_flow = 0.025;         // L/s
    double decay_cutoff_time = 1.0;           // s
    std::string app_folder;                   // the data folder, no trailing "/"; not saved
    std::int32_t grid_colour = 0;             // item index of the print grid colour (17 sky blue)
    std::string tests_folder;                 // consultation files
    std::string calibrations_folder;          // calibration-run files
    std::string reports_folder;               // report outputs
    std::int32_t interpretation = 0;          // computer interpretation: 0 on, 1 off
    std::int32_t spiro_mode = 0;              // 100 FEV6 test instead of FVC, 101 normal
    std::int32_t interpretation_under18 = 0;  // 0 on, 1 off
    std::uint8_t show_three_best = 0;         // report prints the three best tests
    std::string last_spirometer;              // product name of the spirometer attached in an earlier run
    std::int32_t unit_type = kUnitTypeMetric;  // 100 metric, 101 imperial
    std::string site_tag;                     // copied into each new consultation; no window edits it
    std::string calibrated_date;              // "mmmm dd, yyyy, hh:mm:ss AM/PM" or the UI text txt_default
    std::string checked_date;                 // the same for the last calibration check
    std::string calibrated_date_text;         // the dates with the month name translated; not saved
    std::string checked_date_text;
    std::int32_t print_calibration = 0;  // calibration dates on the report: 0/1
    std::uint8_t candles = 0;            // candle incentive in FVC and SVC tests: 0/1
    std::uint8_t tilt_3d = 0;            // 3D tilt incentive: 0/1
    std::int32_t show_vt = 0;            // volume-time graph shown: 0/1
    std::int32_t fit_to_screen = 0;      // main window maximised at start-up: 0/1
    std::int32_t invert_colour = 0;      // "Invert Color" option: 0/1, copied into colour_inverted at load
    std::uint8_t monochrome = 0;         // report and calibration options, 0/1 each
    std::uint8_t grayscale = 0;
    std::uint8_t auto_metafile = 0;
    std::uint8_t report_id = 0;
    std::uint8_t auto_button_press = 0;
    std::uint8_t recalculate = kRecalculateOn;  // re-calculate stored strokes after a calibration: on or off
    std::string email;               // practice e-mail
    std::string doctor_first_name;
    std::string doctor_last_name;
    std::string reference;         // predicted-normal equation set name
    std::string second_reference;  // second equation set name
    std::uint8_t serial_date = 0;  // serial-date byte of the last attached spirometer
    std::string doctor;            // doctor printed on the report
    std::string phone;             // practice telephone
    std::string operator_name;     // the record's `operator` field (a C++ keyword)
    std::int32_t room_temp = 0;    // °C
    std::int32_t humidity = 0;     // %
    std::int32_t flow_temp = 0;    // expired-air temperature for BTPS, °C
    std::int32_t pressure = 0;     // barometric pressure, mmHg
    std::int32_t second_page = 0;  // report prints a second page: 0/1
    std::int32_t fvc_adjust2 = 0;  // second copy of the FVC adjust percentage; 100 after every load

    // Predicted-value adjust percentages (100 = unaltered), in their stored order.
    std::int32_t adjust_fvc = 0;
    std::int32_t adjust_fev05 = 0;
    std::int32_t adjust_fev1 = 0;
    std::int32_t adjust_fev3 = 0;
    std::int32_t adjust_fev6 = 0;
    std::int32_t adjust_fev1pct = 0;
    std::int32_t adjust_fev3pct = 0;
    std::int32_t adjust_fef25 = 0;
    std::int32_t adjust_fef50 = 0;
    std::int32_t adjust_fef75 = 0;
    std::int32_t adjust_fef2575 = 0;
    std::int32_t adjust_pefr = 0;
    std::int32_t adjust_pifr = 0;
    std::int32_t adjust_fif50 = 0;
    std::int32_t adjust_fivc = 0;
    std::int32_t adjust_fef7585 = 0;
    std::int32_t adjust_fev1_fev6 = 0;

    std::array<double, 8> ref_ecoef{};  // reference expiratory coefficients c1..c8; not saved
    std::array<double, 8> ref_icoef{};  // reference inspiratory coefficients c1..c8; not saved
};

// The sixteen adjust percentages stored side by side, in their stored order (adjust_fev1_fev6 is apart).
inline constexpr std::array<std::int32_t sett::*, 16> kStoredAdjustPercentages = {
    &sett::adjust_fvc,   &sett::adjust_fev05,   &sett::adjust_fev1,    &sett::adjust_fev3,
    &sett::adjust_fev6,  &sett::adjust_fev1pct, &sett::adjust_fev3pct, &sett::adjust_fef25,
    &sett::adjust_fef50, &sett::adjust_fef75,   &sett::adjust_fef2575, &sett::adjust_pefr,
    &sett::adjust_pifr,  &sett::adjust_fif50,   &sett::adjust_fivc,    &sett::adjust_fef7585};

}  // namespace spiro::core
