#pragma once
// The rules behind the patient window's spin boxes and memos: what an arrow press makes of the height,
// weight and bronchodilator-hours boxes (limits and the unit labels beside them), the line limits of the two
// memos, and the check of the chosen equation set against the patient's age.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ui_texts.h"
#include "patients/patient_record.h"

namespace spiro::patients {

// The number in a spin box's text: blanks around it removed, an empty text counting as 0; nothing when the
// text is not a whole number (the box then keeps its text and not_an_integer_message says why).
std::optional<std::int32_t> spin_box_number(std::string_view text);

// The whole numbers a number box of the Consultations page holds as its value, both ends included.
struct NumberBoxRange {
    std::int32_t least = 0, most = 0;
    constexpr bool contains(std::int32_t value) const { return value >= least && value <= most; }
};
// The height and weight boxes hold any number of up to five digits, either sign: a typed value beyond the
// limits the arrows keep stays the box's value for the saves to refuse by those limits
// (measure_outside_limits). The others: smoking duration and last smoked 0..120 years, bronchodilator
// hours 0..1000, pressure 300..1500 mmHg, room temperature 0..55 C, humidity 0..100 %.
NumberBoxRange number_box_range(NumberBox box);
// True when the box holds the text as its value: a whole number (spin_box_number) within the box's range.
// Other text stays in the box as typed, and the record carries it (PatientFields::unread_numbers).
bool box_holds(NumberBox box, std::string_view text);

// A box's value after an arrow, and the label beside it.
struct SpinStep {
    std::int32_t value = 0;
    std::string label;
};

// The least and most height or weight the arrows leave, which a save also holds a typed value to.
struct MeasureLimits {
    std::int32_t least = 0, most = 0;
};
// 50..300 cm (metric) or 20..300 inches (imperial).
MeasureLimits height_limits(std::int32_t unit_type);
// 10..300 kg or lbs.
inline constexpr MeasureLimits kWeightLimits{10, 300};

// Height within height_limits; the label shows feet and inches, "(5.9\")".
SpinStep height_step(std::int32_t value, std::int32_t unit_type);
// Weight: 10..300 kg or lbs; the label shows the other unit, "154 lbs" or "69.84 kg".
SpinStep weight_step(std::int32_t value, std::int32_t unit_type);
// The labels alone, of the value as it is (no limits): a typed value is labelled as the arrows label theirs.
std::string height_unit_label(std::int32_t value, std::int32_t unit_type);
std::string weight_unit_label(std::int32_t value, std::int32_t unit_type);
// The kilograms beside a weight in pounds: pounds / 2.205, at most four significant digits and two decimals,
// then " kg" ("69.84 kg").
std::string kilograms_label(std::int32_t pounds);
// A value typed into the height or weight box (`typed`, the record as the window now holds it) that differs
// from what the record held before (`before`) gets the label beside it that an arrow would give it, so that
// the label always shows the box's value; an unchanged box keeps the label it was shown with.
void relabel_changed_measures(const PatientFields& before, std::int32_t unit_type, PatientFields& typed);

// The height and weight boxes, which a save refuses outside their limits.
enum class BodyMeasure { height, weight };
struct MeasureRefusal {
    BodyMeasure measure = BodyMeasure::height;
    std::string message;  // "Height must be between 50 and 300 cm. Nothing was saved."
};
// The first of the height and weight whose value lies outside its limits, with the message that names the
// field, its limits and their unit; nothing when both lie within.
std::optional<MeasureRefusal> measure_outside_limits(const PatientFields& fields, std::int32_t unit_type,
                                                     const core::UiTexts& texts);

// Why a save refuses the record's first box text that its box could not hold (unread_numbers, in the page's
// order); nothing when every box holds its text. Text that is no whole number: not_an_integer_message ("'x25'
// is not a valid integer value"). A whole number outside the box's range: "'99' is not a value from 0 to
// 55."; in the height or weight box, whose range holds the limits the arrows keep, the message of those
// limits instead (as measure_outside_limits words it: the range itself is no limit the user should meet),
// with the box named for the cursor.
struct NumberRefusal {
    std::string message;
    std::optional<BodyMeasure> measure;  // the height or weight box refused by its limits (a warning)
};
std::optional<NumberRefusal> unread_number_refusal(const PatientFields& fields, const core::UiTexts& texts);
// "'99' is not a value from 0 to 55."
std::string outside_range_message(std::string_view text, NumberBoxRange range);

// Bronchodilator hours: 0..1000 (no label).
std::int32_t bronch_hours_step(std::int32_t value);

// The background memo keeps at most 7 lines, the manual-report memo at most 5.
inline constexpr int kBackgroundLines = 7;
inline constexpr int kManualReportLines = 5;
// The text with its last lines removed while it has more than `max_lines` (lines are separated by "\n"; a
// text ending in "\n" has an empty last line). Nothing when it already fits.
std::optional<std::string> without_extra_lines(std::string_view text, int max_lines);

// True when the equation set `set_name` covers no equation for `age` (in whole years): its routine for that
// age has an age range that excludes it, or there is no routine for that age. An unknown name is no warning.
bool age_outside_set_range(std::string_view set_name, std::int32_t age);

// "Pack years: N" as the Consultations page shows it.
std::string pack_years_label(const core::UiTexts& texts, std::int32_t pack_years);

}  // namespace spiro::patients
