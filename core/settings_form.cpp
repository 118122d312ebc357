/*
 * Converts between the settings record and the plain values of the settings window.
 * fill_settings_form turns record and companion fields into texts, selection indices and check-box
 * states. store_settings_form parses every numeric text before it writes any field, so a failed
 * conversion returns its message with the record untouched. The two text parsers trim blanks, drop
 * one leading '+' and accept a text only when std::from_chars consumes all of it. The remaining
 * functions build the mbar and Fahrenheit labels and translate a calibration date's month.
 * FactoryGesture keeps two click counters across calls.
 */
#include "core/settings_form.h"

#include <charconv>
#include <cmath>

#include "core/number_text.h"
#include "core/settings_codes.h"
#include "core/trimmed_text.h"

namespace spiro::core {

namespace {

// The adjust fields in the order of Edit7 .. Edit23.
constexpr std::int32_t sett::*kAdjustFields[kAdjustEdits] = {
    &sett::adjust_fvc,      &sett::adjust_fev05,   &sett::adjust_fev1,    &sett::adjust_fev3,
    &sett::adjust_fev6,     &sett::adjust_fev1pct, &sett::adjust_fev3pct, &sett::adjust_fef25,
    &sett::adjust_fef50,    &sett::adjust_fef75,   &sett::adjust_fef2575, &sett::adjust_pefr,
    &sett::adjust_pifr,     &sett::adjust_fif50,   &sett::adjust_fivc,    &sett::adjust_fef7585,
    &sett::adjust_fev1_fev6};

// The FVC adjust percentage's second copy is never below this.
constexpr std::int32_t kMinimumFvcAdjust2 = 10;

// Leaves the box as it was for any value other than 0 or 1, so a stray stored value such as 2
// shows whatever state the form already had.
template <typename Field>
void show_flag(bool& box, Field value) {
    if (value == 0 || value == 1) box = value == 1;
}

// The month is zero-based (0 is "January"); translate_calibration_date only passes 0..11.
std::string month_name(int month) {
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    return kMonths[month];
}

}  // namespace

// The '+' is removed by hand because std::from_chars accepts a leading '-' but not '+'. Only ' '
// is trimmed, not tabs. Examples: " +42 " gives 42. "4 2" gives nothing, because parsing stops at
// the inner blank. "", "+" and "99999999999" give nothing; the last is out of 32-bit range.
std::optional<std::int32_t> integer_of_text(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string not_an_integer_message(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

// Works like integer_of_text, using from_chars' general format, which takes fixed and exponent
// forms. from_chars reads "inf" and "nan" as values, and std::isfinite rejects both. Overflow is
// reported as result_out_of_range.
std::optional<double> number_of_text(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string not_a_number_message(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

void fill_settings_form(SettingsForm& form, const sett& s, const SettingsCompanions& companions,
                        std::span<const std::string_view> reference_names) {
    form.doctor_first_name = trimmed(s.doctor_first_name);
    form.doctor_last_name = trimmed(s.doctor_last_name);
    form.phone = trimmed(s.phone);
    form.email = trimmed(s.email);
    form.doctor = trimmed(s.doctor);
    form.operator_name = trimmed(s.operator_name);
    // Only index 0 or 1 (kLanguageItems is 2) is shown; any other stored language shows no
    // selection.
    form.language_index = s.language < kLanguageItems ? s.language : -1;
    form.reference_index = -1;
    // The loop does not stop at a match, so if a name occurs twice the later index is selected.
    for (std::size_t i = 0; i < reference_names.size(); ++i) {
        if (reference_names[i] == s.reference) form.reference_index = static_cast<int>(i);
    }
    form.pressure = std::to_string(s.pressure);
    form.room_temp = std::to_string(s.room_temp);
    form.flow_temp = std::to_string(s.flow_temp);
    form.humidity = std::to_string(s.humidity);
    show_flag(form.show_vt, s.show_vt);
    show_flag(form.fit_to_screen, s.fit_to_screen);
    show_flag(form.invert_colour, s.invert_colour);
    show_flag(form.remember_positions, companions.remember_positions);
    show_flag(form.second_page, s.second_page);
    show_flag(form.monochrome, s.monochrome);
    show_flag(form.grayscale, s.grayscale);
    show_flag(form.report_id, s.report_id);
    show_flag(form.auto_metafile, s.auto_metafile);
    show_flag(form.show_three_best, s.show_three_best);
    show_flag(form.show_qc, companions.show_qc);
    show_flag(form.candles, s.candles);
    show_flag(form.tilt_3d, s.tilt_3d);
    show_flag(form.print_calibration, s.print_calibration);
    show_flag(form.auto_button_press, s.auto_button_press);
    // The check box is set only for the two recalculate codes; any other value keeps the form's
    // current state.
    if (s.recalculate == kRecalculateOn || s.recalculate == kRecalculateOff)
        form.recalculate = s.recalculate == kRecalculateOn;
    // Maps a value to a selection index, or to -1 when it lies outside 0..items-1. For example,
    // unit_type - kUnitTypeMetric gives 0 for metric, 1 for the next code and -1 otherwise.
    const auto index = [](std::int32_t value, std::int32_t items) {
        return value >= 0 && value < items ? value : -1;
    };
    form.interpretation_index = index(s.interpretation, 2);
    form.interpretation_under18_index = index(s.interpretation_under18, 2);
    form.unit_type_index = index(s.unit_type - kUnitTypeMetric, 2);
    form.spiro_mode_index = index(s.spiro_mode - kSpiroModePcp, 2);
    form.grid_colour_index = index(s.grid_colour, 20);
    form.charge_rate_index = index(s.charge_rate, 3);
    // The texts follow the kAdjustFields order, so form.adjust[0] is FVC and form.adjust[16] is
    // FEV1/FEV6.
    for (int i = 0; i < kAdjustEdits; ++i)
        form.adjust[static_cast<std::size_t>(i)] = std::to_string(s.*kAdjustFields[i]);
    form.tests_folder = s.tests_folder;
    form.calibrations_folder = s.calibrations_folder;
    form.reports_folder = s.reports_folder;
    // This text is the one store_settings_form compares against to tell whether a decay cutoff was
    // left unedited.
    form.decay_cutoff_flow = format_general(s.decay_cutoff_flow);
    form.decay_cutoff_time = format_general(s.decay_cutoff_time);
}

std::optional<std::string> store_settings_form(const SettingsForm& form, sett& s,
                                               SettingsCompanions& companions,
                                               std::span<const std::string_view> reference_names,
                                               StoreScope scope) {
    // Every number first: nothing is stored unless all of them convert.
    std::array<std::int32_t, kAdjustEdits> adjust{};
    // The adjust texts are parsed first, so a bad adjust text is reported before any spin-edit or
    // decay text.
    for (int i = 0; i < kAdjustEdits; ++i) {
        const std::string& text = form.adjust[static_cast<std::size_t>(i)];
        const auto value = integer_of_text(text);
        if (!value) return not_an_integer_message(text);
        adjust[static_cast<std::size_t>(i)] = *value;
    }
    // Checked in the order the fields are stored (the pressure, the two decay cutoffs, then the other spin
    // edits), so the message names the first bad text of that order.
    std::array<std::int32_t, 4> ambient{};
    const std::string* ambient_texts[] = {&form.pressure, &form.room_temp, &form.flow_temp, &form.humidity};
    // Each value starts as the stored double, and an unedited or unlinked text never replaces it.
    std::array<double, 2> decay{s.decay_cutoff_flow, s.decay_cutoff_time};
    const std::optional<std::string>* decay_texts[] = {&form.decay_cutoff_flow, &form.decay_cutoff_time};
    const auto check_decay = [&]() -> std::optional<std::string> {
        for (std::size_t d = 0; d < decay.size(); ++d) {
            const std::optional<std::string>& text = *decay_texts[d];
            // Not linked, or still showing the stored value: that value stays exactly as it is.
            if (!text || *text == format_general(decay[d])) continue;
            const auto number = number_of_text(*text);
            if (!number) return not_a_number_message(*text);
            decay[d] = *number;
        }
        return std::nullopt;
    };
    for (std::size_t i = 0; i < ambient.size(); ++i) {
        const auto value = integer_of_text(*ambient_texts[i]);
        if (!value) return not_an_integer_message(*ambient_texts[i]);
        ambient[i] = *value;
        // The decay check runs right after the pressure parses. Messages therefore come in this
        // order: pressure, decay flow, decay time, room temperature, flow temperature, humidity.
        if (i == 0) {
            if (auto error = check_decay()) return error;
        }
    }

    // No step below can fail; from here every field is written.
    for (int i = 0; i < kAdjustEdits; ++i) s.*kAdjustFields[i] = adjust[static_cast<std::size_t>(i)];
    // Example: an FVC adjust of 5 gives fvc_adjust2 10, while 95 gives 95. The first copy,
    // adjust_fvc, keeps the typed 5.
    s.fvc_adjust2 = std::max(adjust[0], kMinimumFvcAdjust2);
    s.doctor = form.doctor;
    s.phone = form.phone;
    s.operator_name = form.operator_name;
    // A for_restart store leaves the doctor's first and last names and the e-mail as stored.
    if (scope == StoreScope::everything) {
        s.doctor_first_name = form.doctor_first_name;
        s.doctor_last_name = form.doctor_last_name;
        // Only the e-mail is trimmed; the doctor, phone, operator and names are stored exactly as
        // typed.
        s.email = trimmed(form.email);
    }
    // An index of -1 keeps the stored language. Indices at or above kLanguageItems are not checked
    // here.
    if (form.language_index >= 0) s.language = static_cast<std::uint8_t>(form.language_index);
    s.tests_folder = form.tests_folder;
    s.calibrations_folder = form.calibrations_folder;
    s.reports_folder = form.reports_folder;
    s.pressure = ambient[0];
    s.decay_cutoff_flow = decay[0];
    s.decay_cutoff_time = decay[1];
    s.room_temp = ambient[1];
    s.flow_temp = ambient[2];
    s.humidity = ambient[3];
    s.candles = form.candles ? 1 : 0;
    s.tilt_3d = form.tilt_3d ? 1 : 0;
    s.auto_button_press = form.auto_button_press ? 1 : 0;
    s.recalculate = form.recalculate ? kRecalculateOn : kRecalculateOff;
    s.print_calibration = form.print_calibration ? 1 : 0;
    s.show_vt = form.show_vt ? 1 : 0;
    s.fit_to_screen = form.fit_to_screen ? 1 : 0;
    if (form.unit_type_index >= 0) s.unit_type = form.unit_type_index + kUnitTypeMetric;
    if (form.interpretation_index >= 0) s.interpretation = form.interpretation_index;
    if (form.charge_rate_index >= 0) s.charge_rate = static_cast<std::uint8_t>(form.charge_rate_index);
    if (form.interpretation_under18_index >= 0) s.interpretation_under18 = form.interpretation_under18_index;
    if (form.spiro_mode_index >= 0) s.spiro_mode = form.spiro_mode_index + kSpiroModePcp;
    s.second_page = form.second_page ? 1 : 0;
    s.monochrome = form.monochrome ? 1 : 0;
    s.grayscale = form.grayscale ? 1 : 0;
    s.show_three_best = form.show_three_best ? 1 : 0;
    s.report_id = form.report_id ? 1 : 0;
    s.auto_metafile = form.auto_metafile ? 1 : 0;
    if (form.grid_colour_index >= 0) s.grid_colour = form.grid_colour_index;
    s.invert_colour = form.invert_colour ? 1 : 0;
    companions.remember_positions = form.remember_positions ? 1 : 0;
    companions.show_qc = form.show_qc ? 1 : 0;
    // The index is also checked against the span's size, so a stale index from a longer list keeps
    // the stored reference.
    if (form.reference_index >= 0 && static_cast<std::size_t>(form.reference_index) < reference_names.size())
        s.reference = std::string(reference_names[static_cast<std::size_t>(form.reference_index)]);
    return std::nullopt;
}

// The conversion truncates toward zero. For example, 760 mmHg gives 1012.928, shown as "( 1012
// mbar)", or as "( 1012 mbar )" when live is set.
std::string pressure_label(std::int32_t mmhg, bool live) {
    const auto mbar = static_cast<std::int64_t>(mmhg * 1.3328);
    return "( " + std::to_string(mbar) + (live ? " mbar )" : " mbar)");
}

// Adding 0.5 before truncation rounds non-negative results to the nearest integer: 22 °C gives
// 71.6 + 0.5 = 72.1, shown as 72. For negative results truncation runs toward zero: -20 °C gives
// -3.5, shown as -3.
std::string temperature_label(std::int32_t celsius) {
    const auto fahrenheit = static_cast<std::int64_t>(celsius * 9.0 / 5.0 + 32 + 0.5);
    return "( " + std::to_string(fahrenheit) + " F)";
}

// The month is the text before the first blank. The original date is returned unchanged as the
// first text. "March 03, 2024, 10:15:00 AM" gives txt_march + " 03, 2024, 10:15:00 AM". A month
// that is none of the twelve English names leaves translated empty, giving " " followed by the
// rest.
TranslatedDate translate_calibration_date(const std::string& date, const UiTexts& texts) {
    const std::size_t blank = date.find(' ');
    if (date.empty() || blank == std::string::npos) return {texts.txt_default, texts.txt_default};
    const std::string month = date.substr(0, blank);
    const std::string* months[] = {&texts.txt_january, &texts.txt_february, &texts.txt_march,
                                   &texts.txt_april,   &texts.txt_may2,     &texts.txt_june,
                                   &texts.txt_july,    &texts.txt_august,   &texts.txt_september,
                                   &texts.txt_october, &texts.txt_november, &texts.txt_december};
    std::string translated;
    for (int m = 0; m < 12; ++m) {
        if (month == month_name(m)) translated = *months[m];
    }
    return {date, translated + " " + date.substr(blank + 1)};
}

// The serial box, the manufactured label, the firmware label and the date box raise the counters.
// The serial label resets count1, the model label resets count2, and the serial-bytes box resets
// both. For example, three serial-box clicks (count1 3) and then two date-box clicks (count2 2)
// return true on the second. A true result leaves both counters as they are, so the next
// qualifying click returns true again.
bool FactoryGesture::click(GestureTarget target) {
    switch (target) {
        case GestureTarget::serial_box:
            ++control_click_count1;
            return false;
        case GestureTarget::serial_label:
            control_click_count1 = 0;
            return false;
        case GestureTarget::manufactured_label:
            ++control_click_count1;
            return control_click_count1 > 2 && control_click_count2 > 2;
        case GestureTarget::date_box:
            ++control_click_count2;
            return control_click_count1 > 2 && control_click_count2 > 1;
        case GestureTarget::model_label:
            control_click_count2 = 0;
            return false;
        case GestureTarget::firmware_label:
            ++control_click_count2;
            return false;
        case GestureTarget::serial_bytes_box:
            control_click_count1 = 0;
            control_click_count2 = 0;
            return false;
    }
    return false;
}

}  // namespace spiro::core
