#include "report/parameter_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "display_list_queries.h"
#include "report/colours.h"
#include "report/page_model.h"
#include "report_fixture.h"

namespace spiro::report::parameter_table_test {
namespace {

using test::text_at;

constexpr int L = 700;

// Row k of the table: y = 22200 + 320 k.
constexpr int row(int k) {
    return 22200 + 320 * k;
}

// Blanks counted out.
std::string B(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

class ParameterTableTest : public ::testing::Test, protected test::ReportFixture {
  protected:
    Page draw() {
        Document document;
        Canvas canvas(document);
        draw_parameter_table(canvas, input, kA4PageBounds);
        return document.pages.front();
    }

    using Cell = std::tuple<int, int, std::string>;  // x, y, text ("<none>" for an empty cell)
    void expect_cells(const Page& page, const std::vector<Cell>& cells) {
        for (const auto& [x, y, text] : cells) {
            EXPECT_EQ(text_at(page, x, y), text) << "at (" << x << ", " << y << ")";
        }
    }
};

TEST_F(ParameterTableTest, NormalModeWithPreAndPostTests) {
    const Page page = draw();
    expect_cells(
        page,
        {
            // Headings: the tests in force, pre 2 with inspiratory 3, post 4 with inspiratory 5.
            {L + 200, 21880, "Pred"},
            {L + 2600, 21880, "Best Pre 2.3"},
            {L + 4600, 21880, "Best Post 4.5"},
            {L + 7000, 21880, "Change"},
            {L + 10000, 21880, "Normal Range (100% = Pred)"},
            {L + 15000, 21880, "Limits"},
            {L + 100, 22200, "ERS93"},
            {L + 18400, 22200, "Adj"},
            // FVC: predicted 5, pre 4.0 (80 %), post 4.2 (84 %), change 5 %, abs 0.2, LLN 4, ULN 5 + (5 - 4).
            {L + 100, row(1), "FVC"},
            {L + 1500, row(1), B(4) + "5.00"},
            {L + 2500, row(1), B(4) + "4.00"},
            {L + 3500, row(1), B(2) + "80.00"},
            {L + 4500, row(1), B(4) + "4.20"},
            {L + 5500, row(1), B(2) + "84.00"},
            {L + 6500, row(1), B(4) + "5.00"},
            {L + 7500, row(1), B(4) + "0.20"},
            {L + 14500, row(1), B(4) + "4.00"},
            {L + 17300, row(1), B(4) + "6.00"},
            {L + 18150, row(1), B(4) + "0.95"},
            // FIVC from the inspiratory tests 3 and 5: 3.8 of 5 is 76 %, 4.0 is 80 %, change (4 - 3.8) / 3.8.
            {L + 2500, row(2), B(4) + "3.80"},
            {L + 3500, row(2), B(2) + "76.00"},
            {L + 4500, row(2), B(4) + "4.00"},
            {L + 6500, row(2), B(4) + "5.26"},  // 5.263 %
            {L + 17300, row(2), B(4) + "6.50"},
            // FEV3 has a predicted cell but no % cells.
            {L + 1500, row(5), B(4) + "4.00"},
            {L + 3500, row(5), "<none>"},
            {L + 5500, row(5), "<none>"},
            // FEF75-85: values, change and abs, no predicted value or limits, its adjustment.
            {L + 1500, row(11), "<none>"},
            {L + 2500, row(11), B(4) + "0.80"},
            {L + 6500, row(11), B(2) + "12.50"},  // (0.9 - 0.8) / 0.8
            {L + 7500, row(11), B(4) + "0.10"},
            {L + 14500, row(11), "<none>"},
            {L + 18150, row(11), B(4) + "1.00"},
            // FIF50: no Pred or % cell even with a predicted value.
            {L + 1500, row(12), "<none>"},
            {L + 3500, row(12), "<none>"},
            {L + 2500, row(12), B(4) + "5.00"},
            // PEF without a prediction: no Pred, % or limit cells, values kept.
            {L + 1500, row(13), "<none>"},
            {L + 3500, row(13), "<none>"},
            {L + 2500, row(13), B(4) + "9.00"},
            // FEV1/FEV6: label at L + 50, predicted 80, LLN 70, no ULN cell.
            {L + 50, row(15), "Fev1/Fev6"},
            {L + 3500, row(15), B(2) + "95.00"},  // 76 / 80
            {L + 14500, row(15), B(2) + "70.00"},
            {L + 17300, row(15), "<none>"},
            // No stars and no note in Normal mode.
            {L + 17000, 27000, "<none>"},
        });
    for (const auto& t : test::texts_of(page)) EXPECT_EQ(t.text.find('*'), std::string::npos) << t.text;

    // Bars for the rows with a predicted value above 0 that have one: FVC, FIVC, FEV1, FEV3, FEV6, FIF50.
    // Each wide bar also draws the scale, so the scale's "20" appears once per bar.
    EXPECT_EQ(test::texts_at(page, L + 8700, 22200).size(), 6u);
}

TEST_F(ParameterTableTest, WithoutAPostTestThePostColumnsAreEmpty) {
    session.best_post_test = 0;
    session.best_post_ins_test = 0;
    const Page page = draw();
    EXPECT_EQ(text_at(page, L + 4600, 21880), "Best Post 0.0");
    for (int k = 1; k <= 15; ++k) {
        for (const int dx : {4500, 5500, 6500, 7500}) EXPECT_EQ(text_at(page, L + dx, row(k)), "<none>") << k;
    }
    EXPECT_EQ(text_at(page, L + 2500, row(1)), B(4) + "4.00");
}

TEST_F(ParameterTableTest, APreValueOfZeroChangesAgainstOneThousandth) {
    session.test(2).curve_at(1).fef25 = 0;
    // (7.5 - 0.001) / 0.001 x 100 = 749900.
    EXPECT_EQ(text_at(draw(), L + 6500, row(7)), "749900.00");
}

TEST_F(ParameterTableTest, Fev6ModeStarsValuesBelowTheirLowerLimit) {
    settings.spiro_mode = 100;
    session.test(4).curve_at(1).fev6 = std::nan("");
    const Page page = draw();
    expect_cells(
        page,
        {
            {L + 100, row(1), "Fev1"},
            {L + 100, row(2), "Fev6"},
            {L + 50, row(3), "Fev1/Fev6"},
            {L + 100, row(4), "<none>"},
            {L + 1500, row(1), B(4) + "3.50"},
            // FEV1 3.0 is below its LLN 3.1; the post value 3.3 is not.
            {L + 2500, row(1), B(4) + "3.0 *"},
            {L + 4500, row(1), B(4) + "3.3"},
            {L + 3500, row(1), B(4) + "86"},    // 3.0 / 3.5 = 85.7 %
            {L + 5500, row(1), B(4) + "94"},    // 3.3 / 3.5 = 94.3 %
            {L + 6500, row(1), B(4) + "10 *"},  // 10 %, starred because the pre value is below its LLN
            {L + 7500, row(1), B(4) + "0.3"},
            // FEV6 3.9 is above its LLN 3.5; a post value that is not a number cannot be compared: starred.
            {L + 2500, row(2), B(4) + "3.9"},
            {L + 4500, row(2), B(8) + "NAN *"},
            // FEV1/FEV6 as whole numbers, no %, Change or Abs, LLN but no ULN.
            {L + 2500, row(3), B(4) + "76"},
            {L + 4500, row(3), B(4) + "81"},  // 80.5 rounds away from zero
            {L + 3500, row(3), "<none>"},
            {L + 6500, row(3), "<none>"},
            {L + 7500, row(3), "<none>"},
            {L + 14500, row(3), B(2) + "70.00"},
            {L + 17300, row(3), "<none>"},
            {L + 18150, row(3), B(4) + "1.00"},
            {L + 17000, 27000, "(* is <LLN)"},
        });
}

TEST_F(ParameterTableTest, Fev6ModeStarComparesTheDecimalValueWithTheLimit) {
    settings.spiro_mode = 100;
    norm.fev1_lln = 3.1;
    struct Case {
        double pre;
        std::string cell;
    };
    const Case cases[] = {
        {3.3 - 0.2, B(4) + "3.1"},  // 3.0999999999999996: the limit itself, not below it
        {3.09, B(4) + "3.1 *"},     // below, though it prints as 3.1
        {3.1000001, B(4) + "3.1"},
    };
    for (const auto& c : cases) {
        session.test(2).curve_at(1).fev1 = c.pre;
        EXPECT_EQ(text_at(draw(), L + 2500, row(1)), c.cell) << c.pre;
    }
}

TEST_F(ParameterTableTest, ThreeBestColumnsWithTwoPreTests) {
    settings.show_three_best = 1;
    session.rank1_pre_test = 2;
    session.rank2_pre_test = 3;
    session.rank1_post_test = 4;
    const Page page = draw();
    expect_cells(page, {
                           {L + 9000, 21880, "Best PRE Tests"},
                           {L + 12000, 21880, "Best POST Tests"},
                           {L + 10000, 21880, "<none>"},  // no wide-bar heading
                           {L + 9000, 22200, "#2"},       // k = 1
                           {L + 10000, 22200, "#3"},      // k = 2
                           {L + 11000, 22200, "<none>"},  // k = 3: no third pre test
                           {L + 12000, 22200, "#4"},      // k = 4: the post columns start at L + 11500
                           {L + 8500, row(1), B(4) + "4.00"},
                           {L + 9500, row(2), B(4) + "3.80"},  // FIVC of test 3's inspiratory trial
                           {L + 10500, row(1), "<none>"},
                           {L + 11500, row(1), B(4) + "4.20"},
                           {L + 8700, 22200, "<none>"},  // no wide scale
                       });
    // Compact bars instead: the FVC bar from 80 % to 120 % at L + 15470 + 10 v, between the limits.
    const auto fills = test::ops_of<FillRectOp>(page);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.front().rect, (Rect{L + 15470 + 800, 22610, L + 15470 + 1200, 22740}));
}

// The FEF25-75 row (row 10) with a wide normal range: the bar, its end caps, the dots and the ">>" mark
// stand clear of the row's lower and upper limits, in both table layouts.
TEST_F(ParameterTableTest, BarsAndOverflowMarksStandClearOfTheLimits) {
    struct Case {
        std::uint8_t three_best;
        double predicted;
        const char* what;
        int overflow_marks;
    };
    // Limits 0.81 and 3.52, pre 3.2 and post 3.6. Narrow layout, predicted 2.31: 35 % to 152 % and the post
    // value 156 % a ">>" mark. Wide layout, predicted 1.5: 54 % to 235 %, beyond the scale's 200 %, and both
    // values marks (213 % and 240 %).
    for (const Case c : {Case{1, 2.31, "narrow", 1}, Case{0, 1.5, "wide", 2}}) {
        SCOPED_TRACE(c.what);
        settings.show_three_best = c.three_best;
        norm.fef2575_pred = c.predicted;
        norm.fef2575_lln = 0.81;
        norm.fef2575_uln = 3.52;
        const Page page = draw();
        const int y = row(10);
        const TextOp lower = test::the_text_at(page, L + 14500, y);
        const TextOp upper = test::the_text_at(page, L + 17300, y);
        EXPECT_EQ(lower.text, B(4) + "0.81");
        EXPECT_EQ(upper.text, B(4) + "3.52");
        std::vector<Rect> marks;  // what the bar drawer drew in row 10: o = 320 × 9
        const int o = 2880;
        for (const auto& f : test::ops_of<FillRectOp>(page))
            if (f.rect.top >= 22590 + o && f.rect.top < 22800 + o) marks.push_back(f.rect);
        for (const auto& e : test::ops_of<EllipseOp>(page))
            if (e.rect.top >= 22590 + o && e.rect.top < 22800 + o) marks.push_back(e.rect);
        int overflow_marks = 0;
        for (const auto& t : test::texts_of(page)) {
            if (t.text != ">>" || t.at.y < 22560 + o || t.at.y > 22600 + o) continue;
            marks.push_back(test::text_box(t));
            ++overflow_marks;
        }
        EXPECT_EQ(overflow_marks, c.overflow_marks);
        ASSERT_GE(marks.size(), 4u);  // the bar, two caps and a dot or mark
        for (const Rect& m : marks) {
            EXPECT_FALSE(test::overlap(m, test::text_box(lower))) << m.left << ".." << m.right;
            EXPECT_FALSE(test::overlap(m, test::text_box(upper))) << m.left << ".." << m.right;
        }
    }
}

TEST_F(ParameterTableTest, CalibrationReportShowsLabelsValuesChangeAndAbsOnly) {
    session.last_name = "Calthreestroke";
    const Page page = draw();
    expect_cells(page, {
                           {L + 100, row(1), "FVC"},
                           {L + 2500, row(1), B(4) + "4.00"},
                           {L + 4500, row(1), B(4) + "4.20"},
                           {L + 6500, row(1), B(4) + "5.00"},
                           {L + 7500, row(1), B(4) + "0.20"},
                           {L + 200, 21880, "<none>"},
                           {L + 10000, 21880, "<none>"},
                           {L + 15000, 21880, "<none>"},
                       });
    for (int k = 1; k <= 15; ++k) {
        for (const int dx : {1500, 3500, 5500, 14500, 17300, 18150}) {
            EXPECT_EQ(text_at(page, L + dx, row(k)), "<none>") << k << " " << dx;
        }
    }
    EXPECT_TRUE(test::ops_of<FillRectOp>(page).empty());
    EXPECT_TRUE(test::ops_of<EllipseOp>(page).empty());
}

TEST(ParameterTableGrid, LinesAtTheTablesCoordinates) {
    Document document;
    Canvas canvas(document);
    draw_table_grid(canvas, kA4PageBounds);
    std::vector<std::pair<Point, Point>> lines;
    for (const auto& line : test::ops_of<LineOp>(canvas.page())) {
        EXPECT_EQ(line.pen.width, 15);
        EXPECT_EQ(line.pen.colour, kBlack);
        lines.push_back({line.from, line.to});
    }
    const int r = 19800 - 15;  // full-width lines end one pen width short of R
    const std::vector<std::pair<Point, Point>> expected = {
        {{700, 22200}, {r, 22200}},       {{700, 22520}, {r, 22520}},     {{700, 27320}, {r, 27320}},
        {{2160, 22520}, {2160, 27320}},   {{3200, 21900}, {3200, 27320}}, {{5200, 21900}, {5200, 27320}},
        {{7200, 21900}, {7200, 27320}},   {{9200, 21900}, {9200, 27320}}, {{15200, 21900}, {15200, 27320}},
        {{19000, 21900}, {19000, 27320}},
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace spiro::report::parameter_table_test
