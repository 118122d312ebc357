// The patient window's spin-box arrows, memo line limits and equation-set age check.
#include "patients/field_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "patients/patient_fields.h"

namespace spiro::patients {
namespace {

TEST(FieldRules, ArrowsClampAndLabelHeightAndWeight) {
    struct Case {
        const char* name;
        SpinStep (*rule)(std::int32_t, std::int32_t);
        std::int32_t stepped, unit_type, value;
        const char* label;
    };
    const Case cases[] = {
        // 175 / 2.54 = 68.90, + 0.5 -> 69 inches = 5 feet 9.
        {"175 cm", &height_step, 175, kMetric, 175, "(5.9\")"},
        // 30 is below the least: 50 cm; 50 / 2.54 = 19.69, + 0.5 -> 20 inches = 1 foot 8.
        {"30 cm", &height_step, 30, kMetric, 50, "(1.8\")"},
        // 301 is above the most: 300 cm; 300 / 2.54 = 118.11 -> 118 inches = 9 feet 10.
        {"301 cm", &height_step, 301, kMetric, 300, "(9.10\")"},
        {"19 in", &height_step, 19, kImperial, 20, "(1.8\")"},
        {"72 in", &height_step, 72, kImperial, 72, "(6.0\")"},
        // 70 x 2.205 = 154.35, + 0.5 -> 154.
        {"70 kg", &weight_step, 70, kMetric, 70, "154 lbs"},
        {"9 kg", &weight_step, 9, kMetric, 10, "22 lbs"},  // 10 x 2.205 = 22.05 -> 22
        // 154 / 2.205 = 69.841..., 4 significant digits with 2 decimals.
        {"154 lbs", &weight_step, 154, kImperial, 154, "69.84 kg"},
        {"301 lbs", &weight_step, 301, kImperial, 300, "136.10 kg"},  // 136.054... -> 136.1 -> "136.10"
    };
    for (const Case& c : cases) {
        const SpinStep step = c.rule(c.stepped, c.unit_type);
        EXPECT_EQ(step.value, c.value) << c.name;
        EXPECT_EQ(step.label, c.label) << c.name;
    }
    EXPECT_EQ(bronch_hours_step(2000), 1000);
    EXPECT_EQ(bronch_hours_step(-5), 0);
    EXPECT_EQ(bronch_hours_step(1000), 1000);
}

// A save holds the height and weight to the limits the arrows keep, each side of each limit in both unit
// systems; the height is named first when both lie outside.
TEST(FieldRules, HeightAndWeightOutsideTheArrowsLimitsAreRefusedByName) {
    const core::UiTexts texts;
    struct Case {
        std::int32_t unit_type, height, weight;
        const char* refusal;  // nullptr: within the limits
        BodyMeasure measure;
    };
    const char* const cm = "Height must be between 50 and 300 cm. Nothing was saved.";
    const char* const in = "Height must be between 20 and 300 inches. Nothing was saved.";
    const char* const kg = "Weight must be between 10 and 300 kg. Nothing was saved.";
    const char* const lb = "Weight must be between 10 and 300 lbs. Nothing was saved.";
    const auto h = BodyMeasure::height;
    const auto w = BodyMeasure::weight;
    const Case cases[] = {
        {kMetric, 49, 70, cm, h},
        {kMetric, 50, 70, nullptr, h},
        {kMetric, 300, 70, nullptr, h},
        {kMetric, 301, 70, cm, h},
        {kMetric, 17, 70, cm, h},
        {kMetric, 170, 9, kg, w},
        {kMetric, 170, 10, nullptr, h},
        {kMetric, 170, 300, nullptr, h},
        {kMetric, 170, 301, kg, w},
        {kImperial, 19, 150, in, h},
        {kImperial, 20, 150, nullptr, h},
        {kImperial, 300, 150, nullptr, h},
        {kImperial, 301, 150, in, h},
        {kImperial, 67, 9, lb, w},
        {kImperial, 67, 10, nullptr, h},
        {kImperial, 67, 300, nullptr, h},
        {kImperial, 67, 301, lb, w},
        // 40 in lies within 20..300 inches, as 40 cm would not within 50..300 cm.
        {kImperial, 40, 150, nullptr, h},
        {kMetric, 40, 9, cm, h},
    };
    for (const Case& c : cases) {
        PatientFields fields;
        fields.height = c.height;
        fields.weight = c.weight;
        const std::optional<MeasureRefusal> refusal = measure_outside_limits(fields, c.unit_type, texts);
        const std::string name =
            std::to_string(c.unit_type) + ": " + std::to_string(c.height) + ", " + std::to_string(c.weight);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refusal.has_value()) << name;
            continue;
        }
        ASSERT_TRUE(refusal.has_value()) << name;
        EXPECT_EQ(refusal->message, c.refusal) << name;
        EXPECT_EQ(refusal->measure, c.measure) << name;
    }
}

TEST(FieldRules, SpinBoxTextMustBeAWholeNumber) {
    EXPECT_EQ(spin_box_number(""), 0);
    EXPECT_EQ(spin_box_number("   "), 0);
    EXPECT_EQ(spin_box_number(" 175 "), 175);
    EXPECT_EQ(spin_box_number("-5"), -5);
    for (const char* text : {"17O", "1.5", "12 3", "abc", "99999999999"})
        EXPECT_FALSE(spin_box_number(text).has_value()) << text;
}

// The record's first box text that its box could not hold names the refusal: no whole number (a number too
// long for the box included) by the conversion error, a whole number by the box's range; a height or weight
// beyond its box's range by the limits the arrows keep, in the record's units, naming the box.
TEST(FieldRules, ABoxTextTheBoxCannotHoldIsRefusedByWhatItIs) {
    const core::UiTexts texts;
    struct Case {
        std::int32_t unit_type;
        std::vector<UnreadNumber> unread;
        const char* refusal;
        std::optional<BodyMeasure> measure;
    };
    const Case cases[] = {
        {kMetric,
         {{NumberBox::room_temp, "99"}, {NumberBox::humidity, "x"}},
         "'99' is not a value from 0 to 55.",
         std::nullopt},
        {kMetric,
         {{NumberBox::humidity, "x"}, {NumberBox::room_temp, "99"}},
         "'x' is not a valid integer value",
         std::nullopt},
        {kMetric,
         {{NumberBox::pressure, "99999999999"}},
         "'99999999999' is not a valid integer value",
         std::nullopt},
        {kMetric, {{NumberBox::pressure, "299"}}, "'299' is not a value from 300 to 1500.", std::nullopt},
        {kImperial,
         {{NumberBox::height, "-100000"}},
         "Height must be between 20 and 300 inches. Nothing was saved.",
         BodyMeasure::height},
        {kImperial,
         {{NumberBox::weight, "100000"}},
         "Weight must be between 10 and 300 lbs. Nothing was saved.",
         BodyMeasure::weight},
    };
    for (const Case& c : cases) {
        PatientFields fields;
        fields.unit_type = c.unit_type;
        fields.unread_numbers = c.unread;
        const std::optional<NumberRefusal> refusal = unread_number_refusal(fields, texts);
        ASSERT_TRUE(refusal.has_value()) << c.refusal;
        EXPECT_EQ(refusal->message, c.refusal);
        EXPECT_EQ(refusal->measure, c.measure) << c.refusal;
    }
    EXPECT_FALSE(unread_number_refusal(PatientFields{}, texts).has_value());
}

TEST(FieldRules, MemosLoseTheirLastLinesBeyondTheLimit) {
    EXPECT_FALSE(without_extra_lines("1\n2\n3\n4\n5\n6\n7", kBackgroundLines).has_value());
    // Enter at the end of the seventh line starts an eighth (empty) line, which goes at once.
    EXPECT_EQ(without_extra_lines("1\n2\n3\n4\n5\n6\n7\n", kBackgroundLines), "1\n2\n3\n4\n5\n6\n7");
    EXPECT_EQ(without_extra_lines("1\n2\n3\n4\n5\n6\n7\n8\n9", kBackgroundLines), "1\n2\n3\n4\n5\n6\n7");
    EXPECT_EQ(without_extra_lines("a\nb\nc\nd\ne\nsixth", kManualReportLines), "a\nb\nc\nd\ne");
    EXPECT_FALSE(without_extra_lines("a\nb\nc\nd\ne", kManualReportLines).has_value());
}

TEST(FieldRules, AgeOutsideTheChosenSetsRange) {
    struct Case {
        const char* set;
        std::int32_t age;
        bool outside;
    };
    // Ranges of the equation-set catalogue: HSU 7..18, Morris 20..120 (from 18 on), Knudson 6..120,
    // Crapo 18..120 (nothing under 18), Polgar79 4..120 under 18 only, ECCS 4..17 / 18..120.
    const Case cases[] = {{"HSU", 18, false},   {"HSU", 19, true},          {"HSU", 6, true},
                          {"HSU", 7, false},    {"Morris", 19, true},       {"Morris", 20, false},
                          {"Knudson", 5, true}, {"Knudson", 6, false},      {"Crapo", 17, true},
                          {"Crapo", 18, false}, {"Polgar79", 17, false},    {"Polgar79", 18, true},
                          {"ECCS", 3, true},    {"ECCS", 4, false},         {"ECCS", 120, false},
                          {"ECCS", 121, true},  {"no such set", 200, false}};
    for (const Case& c : cases)
        EXPECT_EQ(age_outside_set_range(c.set, c.age), c.outside) << c.set << " " << c.age;
}

}  // namespace
}  // namespace spiro::patients
