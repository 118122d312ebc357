/*
 * Turns the text of the patient window's number boxes into values, clamps arrow steps to their
 * limits with the unit labels beside them, words the messages a save refuses with, trims memos to
 * their line limits and checks an age against an equation set. spin_box_number feeds box_holds and
 * unread_number_refusal, and measure_of gives measure_outside_limits and unread_number_refusal the
 * same limits, field name and unit, so both word a height or weight refusal alike.
 */
#include "patients/field_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/number_text.h"
#include "patients/patient_fields.h"
#include "patients/practice_import.h"
#include "predicted/set_catalogue.h"

namespace spiro::patients {

std::optional<std::int32_t> spin_box_number(std::string_view text) {
    // Text that is empty or all spaces counts as 0 and is never handed to import_integer.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    return import_integer(text);
}

NumberBoxRange number_box_range(NumberBox box) {
    // Five digits either way, so that a typed height or weight far beyond the arrow limits is
    // still held as the box's value and the save refuses it by measure_outside_limits.
    constexpr std::int32_t kTypedMeasureMost = 99999;
    switch (box) {
        case NumberBox::height:
        case NumberBox::weight:
            return {-kTypedMeasureMost, kTypedMeasureMost};
        case NumberBox::smoking_years:
        case NumberBox::quit_years:
            return {0, 120};
        case NumberBox::bronch_hours:
            return {0, 1000};
        case NumberBox::pressure:
            return {300, 1500};
        case NumberBox::room_temp:
            return {0, 55};
        case NumberBox::humidity:
            return {0, 100};
    }
    // Reached only by a value outside the enumerators above; its range {0, 0} holds nothing but 0.
    return {0, 0};
}

bool box_holds(NumberBox box, std::string_view text) {
    const std::optional<std::int32_t> number = spin_box_number(text);
    return number && number_box_range(box).contains(*number);
}

std::string outside_range_message(std::string_view text, NumberBoxRange range) {
    return "'" + std::string(text) + "' is not a value from " + std::to_string(range.least) + " to " +
           std::to_string(range.most) + ".";
}

std::string height_unit_label(std::int32_t value, std::int32_t unit_type) {
    // A metric height is converted to whole inches, rounded half up: 175 cm gives 68.90 + 0.5,
    // truncated to 69, which is 5 feet 9 and the label "(5.9\")". The inches after the point are
    // not padded, so 70 inches reads "(5.10\")".
    const std::int32_t inches =
        unit_type == kImperial ? value : static_cast<std::int32_t>(std::trunc(value / 2.54 + 0.5));
    const std::int32_t feet = inches / 12;
    return "(" + std::to_string(feet) + "." + std::to_string(inches - 12 * feet) + "\")";
}

MeasureLimits height_limits(std::int32_t unit_type) {
    return unit_type == kImperial ? MeasureLimits{20, 300} : MeasureLimits{50, 300};
}

SpinStep height_step(std::int32_t value, std::int32_t unit_type) {
    SpinStep step;
    const MeasureLimits limits = height_limits(unit_type);
    // The value is clamped before it is labelled, so the label always describes the value the box
    // ends with.
    step.value = std::clamp(value, limits.least, limits.most);
    step.label = height_unit_label(step.value, unit_type);
    return step;
}

std::string kilograms_label(std::int32_t pounds) {
    // 154 lbs / 2.205 = 69.84, giving "69.84 kg".
    return core::format_fixed(pounds / 2.205, 4, 2) + " kg";
}

std::string weight_unit_label(std::int32_t value, std::int32_t unit_type) {
    if (unit_type == kImperial) return kilograms_label(value);
    // A metric weight is shown in pounds rounded half up: 70 kg × 2.205 = 154.35, plus 0.5 and
    // truncated, gives "154 lbs".
    return std::to_string(static_cast<std::int32_t>(std::trunc(value * 2.205 + 0.5))) + " lbs";
}

SpinStep weight_step(std::int32_t value, std::int32_t unit_type) {
    SpinStep step;
    step.value = std::clamp(value, kWeightLimits.least, kWeightLimits.most);
    step.label = weight_unit_label(step.value, unit_type);
    return step;
}

void relabel_changed_measures(const PatientFields& before, std::int32_t unit_type, PatientFields& typed) {
    if (typed.height != before.height) typed.height_label = height_unit_label(typed.height, unit_type);
    if (typed.weight != before.weight) typed.weight_label = weight_unit_label(typed.weight, unit_type);
}

namespace {

struct Measure {
    MeasureLimits limits;
    // A reference into the UiTexts passed to measure_of, so a Measure must not outlive those
    // texts.
    const std::string& name;
    std::string unit;
};

Measure measure_of(BodyMeasure measure, std::int32_t unit_type, const core::UiTexts& texts) {
    const bool imperial = unit_type == kImperial;
    if (measure == BodyMeasure::height)
        return {height_limits(unit_type), texts.txt_height, imperial ? std::string("inches") : texts.txt_cm};
    return {kWeightLimits, texts.txt_weight, imperial ? texts.txt_lbs : texts.txt_kg};
}

std::string limits_message(const Measure& m) {
    return m.name + " must be between " + std::to_string(m.limits.least) + " and " +
           std::to_string(m.limits.most) + " " + m.unit + ". Nothing was saved.";
}

}  // namespace

std::optional<MeasureRefusal> measure_outside_limits(const PatientFields& fields, std::int32_t unit_type,
                                                     const core::UiTexts& texts) {
    const std::pair<BodyMeasure, std::int32_t> values[] = {{BodyMeasure::height, fields.height},
                                                           {BodyMeasure::weight, fields.weight}};
    // Height is checked before weight, so when both are out of limits only the height is refused.
    for (const auto& [measure, value] : values) {
        const Measure m = measure_of(measure, unit_type, texts);
        if (value >= m.limits.least && value <= m.limits.most) continue;
        return MeasureRefusal{measure, limits_message(m)};
    }
    return std::nullopt;
}

std::optional<NumberRefusal> unread_number_refusal(const PatientFields& fields, const core::UiTexts& texts) {
    if (fields.unread_numbers.empty()) return std::nullopt;
    const UnreadNumber& first = fields.unread_numbers.front();
    // A text that is no whole number is refused before any range is looked at, and names no box.
    if (!spin_box_number(first.text)) return NumberRefusal{not_an_integer_message(first.text), std::nullopt};
    // A height or weight number outside the box's range gets the message of the arrow limits
    // instead, with the measure returned so the cursor can go to that box.
    if (first.box == NumberBox::height || first.box == NumberBox::weight) {
        const BodyMeasure measure =
            first.box == NumberBox::height ? BodyMeasure::height : BodyMeasure::weight;
        return NumberRefusal{limits_message(measure_of(measure, fields.unit_type, texts)), measure};
    }
    return NumberRefusal{outside_range_message(first.text, number_box_range(first.box)), std::nullopt};
}

std::int32_t bronch_hours_step(std::int32_t value) {
    return std::clamp(value, 0, 1000);
}

std::optional<std::string> without_extra_lines(std::string_view text, int max_lines) {
    // The lines are the line breaks plus one, so "a\nb" has 2 and "a\n" has 2, the last one empty.
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    if (lines <= max_lines) return std::nullopt;
    // The (max_lines)th line break starts the first line to go.
    std::size_t cut = 0;
    // Each pass finds the next break after the previous one: for "a\nb\nc" and max_lines 2 the
    // breaks are at 1 and then 3, and the text kept is "a\nb".
    for (int i = 0; i < max_lines; ++i) cut = text.find('\n', i == 0 ? 0 : cut + 1);
    return std::string(text.substr(0, cut));
}

bool age_outside_set_range(std::string_view set_name, std::int32_t age) {
    const predicted::SetCatalogueEntry* entry = predicted::find_set(set_name);
    if (entry == nullptr) return false;
    const predicted::SetRoutine* routine = predicted::routine_for_age(*entry, age);
    // A set with no routine for the age, or whose routine's age range leaves the age out, is a
    // warning; an unknown set returned false above.
    return routine == nullptr || age < routine->age_min || age > routine->age_max;
}

std::string pack_years_label(const core::UiTexts& texts, std::int32_t pack_years) {
    return texts.txt_pack_years + ": " + std::to_string(pack_years);
}

}  // namespace spiro::patients
