// The quality-criteria summary: 34 lines in order, translated by a language file except the numbering.
#include "testing/quality_control_text.h"

#include <gtest/gtest.h>

#include "core/language_file.h"

namespace spiro::testing {
namespace {

TEST(QualityControlText, ThirtyFourLinesInOrderWithTheirEmptyLines) {
    const core::UiTexts texts;
    const std::vector<std::string> lines = quality_control_lines(texts);
    // Indexes below are zero-based, so lines[4] is the fifth line of the summary.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kQualityControlLines));
    EXPECT_EQ(lines[0], "ATS 1994 acceptability and reproducibility criteria summary");
    EXPECT_EQ(lines[4], "1 No Artifacts:");
    EXPECT_EQ(lines[9], "2 Good Starts:");
    EXPECT_EQ(lines[14], "3 Satisfactory Exhalation:");
    EXPECT_EQ(lines[21], "Reproducibility Criteria:");
    EXPECT_EQ(lines[23], "Apply the following tests:");
    EXPECT_EQ(lines[33], "The subject cannot or should not continue");
    // Lines 2, 4, 9, 14, 21, 27 and 29 are empty; "OR" stands at 12, 17, 19, 31 and 33.
    for (const int n : {2, 4, 9, 14, 21, 27, 29}) EXPECT_EQ(lines[n - 1], "") << n;
    // The numbers here are one-based, hence n - 1.
    for (const int n : {12, 17, 19, 31, 33}) EXPECT_EQ(lines[n - 1], "OR") << n;
    // Counting every empty line confirms that only the seven listed ones are empty.
    int empty = 0;
    for (const std::string& line : lines) empty += line.empty() ? 1 : 0;
    EXPECT_EQ(empty, 7);
}

TEST(QualityControlText, LanguageFileTranslatesTheTextsButNotTheNumberingOrColons) {
    core::UiTexts texts;
    // Each entry is a quoted source text followed by its translation. The entries for "1 " and ":"
    // have no effect, which shows the numbering and the colon are added around the translated
    // text.
    core::apply_language(texts, {"\"No Artifacts\" \"Keine Artefakte\"", "\"OR\" \"ODER\"",
                                 "\"Reproducibility Criteria\" \"Reproduzierbarkeit\"", "\"1 \" \"Eins\"",
                                 "\":\" \"Doppelpunkt\""});
    const std::vector<std::string> lines = quality_control_lines(texts);
    EXPECT_EQ(lines[4], "1 Keine Artefakte:");
    EXPECT_EQ(lines[11], "ODER");
    EXPECT_EQ(lines[21], "Reproduzierbarkeit:");
    // "Good Starts" has no entry, so it stays in English.
    EXPECT_EQ(lines[9], "2 Good Starts:");
}

}  // namespace
}  // namespace spiro::testing
