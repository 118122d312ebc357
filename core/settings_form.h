#pragma once
// The settings window's controls as plain values: what each control holds, without any widget. The window
// copies its controls into a SettingsForm and back; the logic here fills the form from the settings and
// stores it into them, and holds the conversion labels, the translated calibration dates and the hidden
// click gesture that opens the factory window.
//
// Texts are Windows-1252. Storing checks every control first and changes nothing when one is not a valid
// number, so a typing slip never leaves half-stored settings.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/settings_file.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"

namespace spiro::core {

inline constexpr int kAdjustEdits = 17;   // Edit7 .. Edit23
inline constexpr int kLanguageItems = 2;  // "English", "languagefile"

struct SettingsForm {
    // Practice page.
    std::string doctor_first_name, doctor_last_name;  // Edit31, Edit32
    std::string phone, email;                         // JvEdit3, JvEdit4
    // Display page.
    std::string doctor;                                    // Edit6
    std::string operator_name;                             // Edit3
    int language_index = -1;                               // ComboBox2; -1 no selection
    int reference_index = -1;                              // ComboBox1; -1 no selection
    std::string pressure, room_temp, flow_temp, humidity;  // JvSpinEdit1 .. 4
    bool show_vt = false, fit_to_screen = false, invert_colour = false, remember_positions = false;
    bool second_page = false, monochrome = false, grayscale = false, report_id = false, auto_metafile = false;
    bool show_three_best = false, show_qc = false, candles = false, tilt_3d = false;
    int interpretation_index = -1;          // RadioGroup3: 0 On, 1 Off
    int interpretation_under18_index = -1;  // RadioGroup4
    int unit_type_index = -1;               // RadioGroup2: 0 metric, 1 imperial
    int spiro_mode_index = -1;              // RadioGroup5: 0 PCP, 1 Normal
    int grid_colour_index = -1;             // ColorBox1
    // Hardware page.
    int charge_rate_index = -1;  // RadioGroup1
    // Calibration page.
    bool print_calibration = false, auto_button_press = false, recalculate = true;
    // Adjust% page: Edit7 (FVC) .. Edit23 (FEV1/FEV6).
    std::array<std::string, kAdjustEdits> adjust;
    // Folders page.
    std::string tests_folder, calibrations_folder, reports_folder;  // Edit24, Edit28, Edit29
    // The diagnostics window's decay-cutoff edits (Edit5, Edit6 of Form19); none when that window is not
    // linked, and then the two fields keep their values.
    std::optional<std::string> decay_cutoff_flow, decay_cutoff_time;
};

// Fills the form from the settings and their companions. The six texts (doctor's names, phone, e-mail,
// doctor, operator) are shown without blanks or control characters at either end (core/trimmed_text.h): the
// settings file holds an empty text as one blank, which an edit must not show as an invisible first
// character. A check box of a 0/1 field is set only when the field is 0 or 1 ("Re-Calculate" only for 101 or
// 100); otherwise it keeps its state. A reference that is not one of `reference_names` and a language index
// above 1 show no selection.
void fill_settings_form(SettingsForm& form, const sett& settings, const SettingsCompanions& companions,
                        std::span<const std::string_view> reference_names);

// Which fields a store takes: a restart warning stores everything but the doctor's names and e-mail.
enum class StoreScope { everything, for_restart };

// Stores the form. The e-mail address is stored without blanks or control characters at either end. Returns
// the conversion message quoting the first text that is not an integer (adjust and spin edits) or not a
// number (decay-cutoff edits), and then changes nothing; otherwise every field takes its control. No
// selection in the language, reference or a radio group keeps the stored value; a decay-cutoff text still as
// it was filled keeps the stored value exactly (the text has 15 digits only).
std::optional<std::string> store_settings_form(const SettingsForm& form, sett& settings,
                                               SettingsCompanions& companions,
                                               std::span<const std::string_view> reference_names,
                                               StoreScope scope = StoreScope::everything);

// The message of a text that does not convert to an integer.
std::string not_an_integer_message(std::string_view text);

// An edit's integer: blanks around an optional sign and decimal digits within 32 bits.
std::optional<std::int32_t> integer_of_text(std::string_view text);

// The message of a text that does not convert to a number.
std::string not_a_number_message(std::string_view text);

// An edit's number: blanks around an optional sign, decimal digits with an optional "." and exponent
// ("0.025", "-1", "2.5E-2"); a value too large for a double, an infinity or "nan" is no number.
std::optional<double> number_of_text(std::string_view text);

// "( 1012 mbar)" on show, "( 1012 mbar )" when typed or stepped: the integer part of mmHg × 1.3328.
std::string pressure_label(std::int32_t mmhg, bool live);
// "( 72 F)": the integer part of °C × 9 / 5 + 32 + 0.5.
std::string temperature_label(std::int32_t celsius);

// A stored calibration date ("March 03, 2024, 10:15:00 AM" or "Default") with its month name translated;
// an empty date or one without a blank becomes `txt_default` (both texts).
struct TranslatedDate {
    std::string date;
    std::string translated;
};
TranslatedDate translate_calibration_date(const std::string& date, const UiTexts& texts);

// The hidden click gesture of the hardware page that opens the factory window.
enum class GestureTarget {
    serial_box,
    serial_label,
    manufactured_label,
    date_box,
    model_label,
    firmware_label,
    serial_bytes_box
};
struct FactoryGesture {
    std::int32_t control_click_count1 = 0;
    std::int32_t control_click_count2 = 0;
    // Counts a click; true when the factory window is to be shown.
    bool click(GestureTarget target);
};

}  // namespace spiro::core
