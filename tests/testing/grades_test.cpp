// The repeatability panel and the session grades. The session tests form their differences from values that
// are exact in binary (multiples of 1/64); the limits are tested with values as the analysis gives them.
#include "testing/grades.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "best_test_fixture.h"
#include "testing/repeatability.h"
#include "testing/spiro_mode.h"

namespace spiro::testing {
namespace {

TEST(Grades, PhaseGradeTable) {
    struct Case {
        double fvc, fev1, fev6;
        const char* letter;
        bool good;
    };
    const Case cases[] = {
        {0.2, 0.05, 0.05, "D", false},  // FVC not repeatable: the starting letter stays
        {0.1501, 0.05, 0.05, "D", false},
        {0.15, 0.05, 0.05, "A", true},  // exactly 0.15 L still grades
        {0.1, 0.25, 0, "D", true},
        {0.1, 0.2, 0, "C", true},  // 0.2 falls in both D and C: the later rule wins
        {0.1, 0.17, 0, "C", true},
        {0.1, 0.15, 0, "B", true},  // 0.15 in both C and B
        {0.1, 0.12, 0, "B", true},
        {0.1, 0.1, 0.1, "A", true},   // 0.1 in both B and A
        {0.1, 0.1, 0.11, "B", true},  // A needs an FEV6 difference of 0.1 or less
        {0.1, 0.05, 0.2, "B", true},  // below 0.1 with FEV6 too far apart: B, as at exactly 0.1
        {0, 0, 0, "A", true},
    };
    for (const Case& c : cases) {
        const PhaseGrade grade = grade_phase(c.fvc, c.fev1, c.fev6);
        EXPECT_EQ(grade.letter, c.letter) << c.fvc << " " << c.fev1 << " " << c.fev6;
        EXPECT_EQ(grade.good_session, c.good) << c.fvc << " " << c.fev1 << " " << c.fev6;
    }
}

// Pre: FVC 4.25 / 4.125 (0.125), FEV1 3.5 / 3.375 (0.125), FEV6 4.0 / 3.9375, PEF 8 / 7.5: grade B.
// Post: FVC 4.5 / 4.25 (0.25, not repeatable), FEV1 3.75 / 3.5 (0.25), PEF 8.5 / 8: starting letter D.
std::unique_ptr<core::ses> graded_store() {
    auto s = std::make_unique<core::ses>();
    s->test_count = 4;
    s->rep_fvc_pre_max = 4.25;
    s->rep_fvc_pre_second = 4.125;
    s->rep_fev1_pre_max = 3.5;
    s->rep_fev1_pre_second = 3.375;
    s->rep_fev6_pre_max = 4.0;
    s->rep_fev6_pre_second = 3.9375;
    s->rep_pef_pre_max = 8;
    s->rep_pef_pre_second = 7.5;
    s->rep_fvc_post_max = 4.5;
    s->rep_fvc_post_second = 4.25;
    s->rep_fev1_post_max = 3.75;
    s->rep_fev1_post_second = 3.5;
    s->rep_pef_post_max = 8.5;
    s->rep_pef_post_second = 8;
    return s;
}

TEST(Grades, SessionPanelInNormalMode) {
    const core::UiTexts texts;
    const SessionGrades g = grade_session(*graded_store(), kSpiroModeNormal, texts);
    ASSERT_EQ(g.rows.size(), 4u);
    const struct {
        bool post;
        const char* label;
        double difference;
        const char* text;
        bool red;
    } expected[] = {
        {false, "FVC (2 best)", 0.125, ":    0.13 (<150ml)", false},
        {false, "Fev1 (2 best)", 0.125, ":    0.13 (<150ml)", false},
        {true, "FVC (2 best)", 0.25, ":    0.25 (<150ml)", true},
        {true, "Fev1 (2 best)", 0.25, ":    0.25 (<150ml)", true},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g.rows[i].post, expected[i].post) << i;
        EXPECT_EQ(g.rows[i].label, expected[i].label) << i;
        EXPECT_EQ(g.rows[i].difference, expected[i].difference) << i;
        EXPECT_EQ(g.rows[i].value_text, expected[i].text) << i;
        EXPECT_EQ(g.rows[i].red, expected[i].red) << i;
    }
    EXPECT_EQ(g.grade_pre, "B");
    EXPECT_EQ(g.grade_post, "D");
    EXPECT_EQ(g.session_text, "Good test session");
    ASSERT_TRUE(g.grade_line.has_value());
    EXPECT_EQ(*g.grade_line, "Good test session  Grade (Pre:B  Post: D)");
}

// Two pre tests with values as the analysis gives them, from the store's units of 1/30 L (4.25 L is 127.5
// units, 4.10 L is 123), through the repeatability figures to the panel and the grade. Each limit is met
// exactly (4.25 - 4.10 is 0.15000000000000036 in binary) and missed by 0.1 mL (0.3 units = 0.01 L, so
// 0.003 units = 0.1 mL).
TEST(Grades, LimitsCompareDecimalLitresFromTheStoreUnits) {
    struct Pair {
        double first, second;  // units of 1/30 L
    };
    const struct {
        const char* what;
        Pair fvc, fev1, fev6;
        bool fvc_red, fev1_red;
        const char* letter;
        const char* session;
    } cases[] = {
        {"FVC 4.25 / 4.10 (0.15), FEV1 and FEV6 3.9 / 3.8 (0.1)",
         {127.5, 123},
         {117, 114},
         {117, 114},
         false,
         false,
         "A",
         "Good test session"},
        {"FVC 4.2501 / 4.10 (0.1501)", {127.503, 123}, {117, 114}, {117, 114}, true, false, "D", ""},
        {"FVC 4.2499 / 4.10 (0.1499)",
         {127.497, 123},
         {117, 114},
         {117, 114},
         false,
         false,
         "A",
         "Good test session"},
        {"FEV1 3.9001 / 3.8 (0.1001)",
         {127.5, 123},
         {117.003, 114},
         {117, 114},
         false,
         false,
         "B",
         "Good test session"},
        {"FEV1 3.95 / 3.8 (0.15)",
         {127.5, 123},
         {118.5, 114},
         {117, 114},
         false,
         false,
         "B",
         "Good test session"},
        {"FEV1 3.9501 / 3.8 (0.1501)",
         {127.5, 123},
         {118.503, 114},
         {117, 114},
         false,
         true,
         "C",
         "Good test session"},
        {"FEV1 4.0 / 3.8 (0.2)", {127.5, 123}, {120, 114}, {117, 114}, false, true, "C", "Good test session"},
        {"FEV1 4.0001 / 3.8 (0.2001)",
         {127.5, 123},
         {120.003, 114},
         {117, 114},
         false,
         true,
         "D",
         "Good test session"},
        {"FEV1 3.85 / 3.8 (0.05), FEV6 3.9001 / 3.8 (0.1001)",
         {127.5, 123},
         {115.5, 114},
         {117.003, 114},
         false,
         false,
         "B",
         "Good test session"},
        {"FEV1 3.85 / 3.8 (0.05), FEV6 3.9 / 3.8 (0.1)",
         {127.5, 123},
         {115.5, 114},
         {117, 114},
         false,
         false,
         "A",
         "Good test session"},
        {"FEV1 3.8999 / 3.8 (0.0999), FEV6 3.9001 / 3.8 (0.1001)",
         {127.5, 123},
         {116.997, 114},
         {117.003, 114},
         false,
         false,
         "B",
         "Good test session"},
        {"FEV1 3.85 / 3.8 (0.05), FEV6 4.25 / 4.10 (0.15)",
         {127.5, 123},
         {115.5, 114},
         {127.5, 123},
         false,
         false,
         "B",
         "Good test session"},
    };
    const core::UiTexts texts;
    for (const auto& c : cases) {
        auto s =
            fixture::store_with({{false, c.fvc.first / 30, c.fev1.first / 30, 8, c.fev6.first / 30},
                                 {false, c.fvc.second / 30, c.fev1.second / 30, 7.5, c.fev6.second / 30}});
        find_variance(*s);
        const SessionGrades g = grade_session(*s, kSpiroModeNormal, texts);
        EXPECT_EQ(g.rows[0].red, c.fvc_red) << c.what;
        EXPECT_EQ(g.rows[1].red, c.fev1_red) << c.what;
        EXPECT_EQ(g.grade_pre, c.letter) << c.what;
        EXPECT_EQ(g.session_text, c.session) << c.what;
    }
    // The panel shows what was compared.
    auto shown = fixture::store_with({{false, 127.5 / 30, 3, 8}, {false, 123.0 / 30, 3, 7.5}});
    find_variance(*shown);
    EXPECT_EQ(grade_session(*shown, kSpiroModeNormal, texts).rows[0].value_text, ":    0.15 (<150ml)");
}

TEST(Grades, PhasesNeedTwoPeakFlowsAndTheLineTwoTests) {
    const core::UiTexts texts;
    auto s = graded_store();
    s->rep_pef_pre_second = 0;  // one pre test only
    s->test_count = 1;
    const SessionGrades g = grade_session(*s, kSpiroModeNormal, texts);
    EXPECT_EQ(g.grade_pre, "");
    EXPECT_EQ(g.grade_post, "D");
    EXPECT_EQ(g.session_text, "") << "the post FVC is not repeatable";
    EXPECT_FALSE(g.grade_line.has_value());
    EXPECT_EQ(g.rows.size(), 4u) << "the rows are there with one test";

    // No tests at all: empty grades and no grade line, but each row of the mode once, its label in its
    // phase's place with no figure and no red (Normal: pre FVC, pre FEV1, post FVC, post FEV1; PCP: the
    // two FEV1 rows); another mode has none.
    struct Row {
        bool post;
        std::string label;
    };
    const std::vector<std::pair<std::int32_t, std::vector<Row>>> modes = {
        {kSpiroModeNormal,
         {{false, "FVC (2 best)"},
          {false, "Fev1 (2 best)"},
          {true, "FVC (2 best)"},
          {true, "Fev1 (2 best)"}}},
        {kSpiroModePcp, {{false, "Fev1 (2 best)"}, {true, "Fev1 (2 best)"}}},
        {0, {}},
    };
    for (const auto& [mode, rows] : modes) {
        SCOPED_TRACE(mode);
        const SessionGrades empty = grade_session(core::ses{}, mode, texts);
        EXPECT_EQ(empty.grade_pre, "");
        EXPECT_EQ(empty.grade_post, "");
        EXPECT_FALSE(empty.grade_line.has_value());
        ASSERT_EQ(empty.rows.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(empty.rows[i].post, rows[i].post) << i;
            EXPECT_EQ(empty.rows[i].label, rows[i].label) << i;
            EXPECT_FALSE(empty.rows[i].difference.has_value()) << i;
            EXPECT_EQ(empty.rows[i].value_text, "") << i;
            EXPECT_FALSE(empty.rows[i].red) << i;
        }
    }
}

// Fewer than two tests of a phase say nothing about repeatability: one pre test of FVC 4.12 L (123.6 units
// of 1/30 L) and no post test give four rows with their labels and no figure or red (it read "FVC (2 best):
// 4.12 (<150ml)" in red and "0.00" for the post rows). A second pre test brings the difference back,
// compared in decimal litres from both sides of 0.15 L: 4.27 - 4.12 is 0.15 (not red), 4.2701 - 4.12 is
// 0.1501 (red).
TEST(Grades, RowsNeedTwoTestsOfTheirPhase) {
    const core::UiTexts texts;
    auto one = fixture::store_with({{false, 123.6 / 30, 100.5 / 30, 8, 120 / 30.0}});
    find_variance(*one);
    for (std::int32_t mode : {kSpiroModeNormal, kSpiroModePcp}) {
        const SessionGrades g = grade_session(*one, mode, texts);
        ASSERT_FALSE(g.rows.empty());
        for (const RepeatabilityRow& row : g.rows) {
            EXPECT_FALSE(row.label.empty()) << mode;
            EXPECT_EQ(row.value_text, "") << mode << " " << row.label << " post " << row.post;
            EXPECT_FALSE(row.red) << mode << " " << row.label << " post " << row.post;
        }
    }
    for (const auto& [second_units, text, red] :
         {std::tuple{128.1, ":    0.15 (<150ml)", false}, std::tuple{128.103, ":    0.15 (<150ml)", true}}) {
        auto two = fixture::store_with(
            {{false, 123.6 / 30, 100.5 / 30, 8, 120 / 30.0}, {false, second_units / 30, 100.5 / 30, 8, 4}});
        find_variance(*two);
        const SessionGrades g = grade_session(*two, kSpiroModeNormal, texts);
        EXPECT_EQ(g.rows[0].value_text, text) << second_units;
        EXPECT_EQ(g.rows[0].red, red) << second_units;
        EXPECT_EQ(g.rows[1].value_text, ":    0.00 (<150ml)") << "equal FEV1 of two tests: a difference of 0";
        EXPECT_EQ(g.rows[2].value_text, "") << "still no post test";
    }
}

TEST(Grades, PcpModeShowsTheFev1RowsOnly) {
    const core::UiTexts texts;
    const SessionGrades g = grade_session(*graded_store(), kSpiroModePcp, texts);
    ASSERT_EQ(g.rows.size(), 2u);
    EXPECT_EQ(g.rows[0].label, "Fev1 (2 best)");
    EXPECT_FALSE(g.rows[0].post);
    EXPECT_EQ(g.rows[1].label, "Fev1 (2 best)");
    EXPECT_TRUE(g.rows[1].post);
    EXPECT_EQ(g.grade_pre, "B") << "the grades still follow the FVC rule";
}

TEST(Grades, TheTextTableSuppliesTheWords) {
    core::UiTexts texts;
    texts.txt_pre = "Vor";
    texts.txt_post = "Nach";
    texts.txt_good_test_session = "Gute Sitzung";
    const SessionGrades g = grade_session(*graded_store(), kSpiroModeNormal, texts);
    EXPECT_EQ(*g.grade_line, "Gute Sitzung  Grade (Vor:B  Nach: D)");
}

}  // namespace
}  // namespace spiro::testing
