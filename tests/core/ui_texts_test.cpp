/*
 * Checks the table of user-interface texts: its rows, in order, against an expected list read from
 * an included file followed by this workstation's five own texts. It also checks that each row's
 * member pointer reaches a distinct member of a fresh UiTexts that holds the row's English
 * default, that lookup by name finds rows and rejects unknown or empty names, and that patient
 * defaults read the texts as they currently are.
 */
#include "core/ui_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "workstation/workstation.h"

namespace spiro::core {
namespace {

// One expected row: the text's name, the English default a fresh UiTexts holds, and its key; for
// the workstation's own texts the key is the English text itself.
struct ExpectedText {
    std::string_view name;
    std::string_view english;
    std::string_view key;
};

// The included file supplies one brace-initialised row per text in table order; the first test
// pins their count at 467.
constexpr ExpectedText kExpected[] = {
#include "ui_text_expected.inc"
};

// Texts this workstation adds after the table's own, for messages the table has no text for.
constexpr ExpectedText kOwnTexts[] = {
    {"txt_no_lln_no_verdict",
     "No normal, obstructive or restrictive verdict: the equation set gives no lower limit for FVC or FEV1%",
     "No normal, obstructive or restrictive verdict: the equation set gives no lower limit for FVC or FEV1%"},
    {"txt_no_expiration_no_verdict",
     "No normal, obstructive or restrictive verdict: the test has no expiratory trial",
     "No normal, obstructive or restrictive verdict: the test has no expiratory trial"},
    {"txt_sample_rate_differs",
     "This consultation was recorded at another sample rate than the attached spirometer uses. Start a new "
     "consultation to record further tests.",
     "This consultation was recorded at another sample rate than the attached spirometer uses. Start a new "
     "consultation to record further tests."},
    {"txt_files_left_out", "These consultation files could not be read and were left out:",
     "These consultation files could not be read and were left out:"},
    {"txt_no_expiration_blow_out", "No expiration - blow out", "No expiration - blow out"},
};

TEST(UiTexts, TableHoldsEveryTextWithItsDefaultAndKeyInOrder) {
    const auto entries = ui_text_entries();
    ASSERT_EQ(std::size(kExpected), 467u);
    // The table is the expected rows followed by kOwnTexts, so own text i sits at index 467 + i,
    // which the loop below relies on.
    ASSERT_EQ(entries.size(), std::size(kExpected) + std::size(kOwnTexts));
    for (std::size_t i = 0; i < std::size(kOwnTexts); ++i) {
        const auto& entry = entries[std::size(kExpected) + i];
        EXPECT_EQ(entry.name, kOwnTexts[i].name);
        EXPECT_EQ(entry.english, kOwnTexts[i].english);
        EXPECT_EQ(entry.key, kOwnTexts[i].key);
    }
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
        SCOPED_TRACE(kExpected[i].name);
        EXPECT_EQ(entries[i].name, kExpected[i].name);
        EXPECT_EQ(entries[i].english, kExpected[i].english);
        EXPECT_EQ(entries[i].key, kExpected[i].key);
    }
}

TEST(UiTexts, EveryTextStartsAtItsDefaultAndEachRowReachesItsOwnMember) {
    UiTexts texts;
    // Collecting member addresses catches two rows sharing one member: the set would then be
    // smaller than the table.
    std::set<std::string*> members;
    for (const auto& entry : ui_text_entries()) {
        SCOPED_TRACE(entry.name);
        // entry.member is a pointer to a std::string member of UiTexts, applied to this object
        // with .*.
        EXPECT_EQ(texts.*entry.member, entry.english);
        members.insert(&(texts.*entry.member));
    }
    EXPECT_EQ(members.size(), ui_text_entries().size());
}

TEST(UiTexts, NamedMembersHoldTheirDefaults) {
    const UiTexts texts;
    // A few the windows rely on by name, with the table's own spellings.
    EXPECT_EQ(texts.txt_of_10, " of 10.");  // appended directly to a stroke count
    EXPECT_EQ(texts.txt_orvo, "Orvo");
    EXPECT_EQ(texts.txt_celcius, "Celcius");
    EXPECT_EQ(texts.txt_flow_resolution_1l_s, "Flow Resoultion @ 1L/s, L/s");
    EXPECT_EQ(texts.txt_select_all, "Select_all");
    EXPECT_EQ(texts.txt_select_patient_or_new,
              "Please select a patient, or click \"New Patient\" to create a new patient.");
}

TEST(UiTexts, FindByName) {
    const UiTextEntry* entry = find_ui_text("txt_quick_calibration_check");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->english, "Quick calibration check");
    // Here the key differs from the English text (a slash instead of a space), so the two fields
    // are checked separately.
    EXPECT_EQ(entry->key, "Quick calibration/check");
    EXPECT_EQ(find_ui_text("txt_no_such_text"), nullptr);
    EXPECT_EQ(find_ui_text(""), nullptr);
}

// The defaults are read from workstation.texts at each call, so a member changed through that
// pointer shows in the next result.
TEST(UiTexts, PatientDefaultsFollowTheCurrentTexts) {
    workstation::Workstation workstation;
    PatientDefaults defaults = patient_defaults(workstation.texts);
    EXPECT_EQ(defaults.smoking_text, "0 per day");
    EXPECT_EQ(defaults.ethnicity_text, "Caucasian");

    workstation.texts->txt_0_per_day = "0 pro Tag";
    workstation.texts->txt_caucasian = "Kaukasisch";
    defaults = patient_defaults(workstation.texts);
    EXPECT_EQ(defaults.smoking_text, "0 pro Tag");
    EXPECT_EQ(defaults.ethnicity_text, "Kaukasisch");
}

}  // namespace
}  // namespace spiro::core
