// Texts kept inside the report's boxes: the width estimate, word wrapping and the interpretation box's
// layout.
#include "report/text_fit.h"

#include <gtest/gtest.h>

#include "report/display_list.h"

namespace spiro::report {
namespace {

// At 10 points an em is 10 x 2540 / 72 = 352.778 report units; "a" is 0.556 em = 196.14 units, a blank
// 0.278 em = 98.07, so "aaaa" is 784.6 and "aaaa bbbb" 4.726 em = 1667.23 ("b" is as wide as "a").
TEST(TextFit, WidthEstimateAddsTheWiderAdvanceOfEachCharacter) {
    EXPECT_NEAR(estimated_text_width("a", 10), 196.14, 0.01);
    EXPECT_NEAR(estimated_text_width("aaaa bbbb", 10), 1667.23, 0.01);
    EXPECT_NEAR(estimated_text_width("W", 10), 0.944 * 352.78, 0.01);
    EXPECT_EQ(estimated_text_width("", 10), 0.0);
}

TEST(TextFit, LinesBreakAtBlanksAndInsideAWordOnlyWhenItIsWiderThanALine) {
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"aaaa bbbb", 1700, {"aaaa bbbb"}},               // 1667.2 fits
        {"aaaa bbbb", 1660, {"aaaa", "bbbb"}},            // just too narrow: the blank goes at the break
        {"aaaa  bbbb cc", 1000, {"aaaa", "bbbb", "cc"}},  // "bbbb cc" is 784.6 + 98.1 + 392.3 = 1275
        {"aaaaaaaaaa", 1000, {"aaaaa", "aaaaa"}},         // 5 letters 980.7, 6 are 1176.8
        {"", 1000, {""}},
        {"   ", 1000, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrap_text(c.text, c.width, 10), c.lines);
    }
}

// The FVC page's box: lines from x 8900 to 19700, from y 19825 down to 21680.
constexpr InterpretationBox kBox{8900, 19700, kInterpretationTop, 21680};

std::string words_of(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        if (!all.empty()) all += ' ';
        all += line;
    }
    return all;
}

TEST(TextFit, ShortLinesKeepThePagesLayout) {
    const std::vector<std::string> lines = {"Normal spirometry", "line two", "", "", "last"};
    const InterpretationLayout layout =
        layout_interpretation(lines, "Bronchodilator: none 0 hours ago", kBox);
    EXPECT_EQ(layout.size_pt, 8);
    ASSERT_EQ(layout.lines.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(layout.lines[static_cast<std::size_t>(i)].y, 19825 + 320 * i);
        EXPECT_EQ(layout.lines[static_cast<std::size_t>(i)].text, lines[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(layout.lines[5].y, 21300);
}

// The longest texts the interpretation writes: every piece stays inside the box, across and down, and no
// word is lost.
TEST(TextFit, LongLinesWrapInsideTheBoxWhichKeepsItsSize) {
    const std::vector<std::string> lines = {
        "MODERATE Obstructive abnormality:(FEV1%<FEV1%LLN and FEV1<70% of predicted) and more words here",
        "Interpretation as assessed by Spirometry, clinical assessment may differ",
        "Air Trapping may be present:(FIVC/FVC>1.1)",
        "Bronchodilator Response<12%: (requires FVC and/or FEV1 improve>=12% and>=200ml)", ""};
    const std::string bronchodilator =
        "Bronchodilator: theophyline slow release preparations (24 hours) 12 hours ago";
    const InterpretationLayout layout = layout_interpretation(lines, bronchodilator, kBox);
    EXPECT_LT(layout.size_pt, 8);  // six lines and a wrapped one do not fit five rows of 8 points
    EXPECT_GE(layout.size_pt, kSmallestInterpretationPt);
    std::vector<std::string> placed;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const PlacedLine& line = layout.lines[i];
        SCOPED_TRACE(line.text);
        EXPECT_LE(estimated_text_width(line.text, layout.size_pt), kBox.right - kBox.left);
        EXPECT_GE(line.y, kBox.top);
        EXPECT_LE(line.y + em_units(layout.size_pt) * 1.25, kBox.bottom);
        if (i > 0) {
            EXPECT_EQ(line.y - layout.lines[i - 1].y, 40 * layout.size_pt);
        }
        placed.push_back(line.text);
    }
    std::vector<std::string> originals = lines;
    originals.push_back(bronchodilator);
    EXPECT_EQ(words_of(placed), words_of(originals));
}

}  // namespace
}  // namespace spiro::report
