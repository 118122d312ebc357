#include "report/normal_range_bars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display_list_queries.h"
#include "report/colours.h"
#include "report/page_model.h"
#include "report_fixture.h"

namespace spiro::report::normal_range_bars_test {
namespace {

constexpr int L = 700;

class NormalRangeBarsTest : public ::testing::Test, protected test::ReportFixture {
  protected:
    Page draw(const NormalBarRow& values, bool narrow = false) {
        Document document;
        Canvas canvas(document);
        if (narrow) {
            draw_normal_bar_narrow(canvas, input, kA4PageBounds, values);
        } else {
            draw_normal_bar(canvas, input, kA4PageBounds, values);
        }
        return document.pages.front();
    }
};

// Percent positions by the layouts' formulas: ⌊x⌉ = floor(x + 0.5).
int wide_x(double percent) {
    return L + 8300 + static_cast<int>(std::floor(30 * percent + 0.5));
}
int wide_dot(double percent) {
    return L + 8310 + static_cast<int>(std::floor(30 * percent + 0.5));
}
// The narrow band lies between the limits column's lower limits (L + 14500, at most 968 units wide at 9
// points) and its upper ones (L + 17300): 0 % at L + 14500 + 970 = L + 15470, 10 units a percent.
int narrow_x(double percent) {
    return L + 15470 + static_cast<int>(std::floor(10 * percent + 0.5));
}
int narrow_dot(double percent) {
    return L + 15480 + static_cast<int>(std::floor(10 * percent + 0.5));
}

TEST_F(NormalRangeBarsTest, BarCapsAndDotsInBothLayouts) {
    // Predicted 4, limits 3.2 and 4.8: 80 % to 120 %; pre 3.0 is 75 %, post 4.4 is 110 %. Row 3: o = 640.
    const NormalBarRow values{3.2, 4.8, 4.0, 3, 3.0, 4.4};
    const int o = 640;

    const Page wide = draw(values);
    const auto fills = test::ops_of<FillRectOp>(wide);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (Rect{wide_x(80), 22630 + o, wide_x(120), 22740 + o}));
    EXPECT_EQ(fills[0].brush.colour, kLime);
    const auto ellipses = test::ops_of<EllipseOp>(wide);
    ASSERT_EQ(ellipses.size(), 4u);
    EXPECT_EQ(ellipses[0].rect, (Rect{wide_x(80) - 40, 22640 + o, wide_x(80) + 50, 22750 + o}));
    EXPECT_EQ(ellipses[1].rect, (Rect{wide_x(120) - 50, 22640 + o, wide_x(120) + 50, 22750 + o}));
    EXPECT_EQ(ellipses[2].rect, (Rect{wide_dot(75) - 100, 22590 + o, wide_dot(75) + 100, 22790 + o}));
    EXPECT_EQ(ellipses[2].brush.colour, kBlue);
    EXPECT_EQ(ellipses[3].rect, (Rect{wide_dot(110) - 100, 22590 + o, wide_dot(110) + 100, 22790 + o}));
    EXPECT_EQ(ellipses[3].brush.colour, kMaroon);
    EXPECT_EQ(ellipses[3].pen.colour, kMaroon);

    const Page narrow = draw(values, true);
    const auto narrow_fills = test::ops_of<FillRectOp>(narrow);
    ASSERT_EQ(narrow_fills.size(), 1u);
    EXPECT_EQ(narrow_fills[0].rect, (Rect{narrow_x(80), 22610 + o, narrow_x(120), 22740 + o}));
    const auto narrow_ellipses = test::ops_of<EllipseOp>(narrow);
    ASSERT_EQ(narrow_ellipses.size(), 4u);
    EXPECT_EQ(narrow_ellipses[1].rect, (Rect{narrow_x(120) - 50, 22610 + o, narrow_x(120) + 50, 22750 + o}));
    EXPECT_EQ(narrow_ellipses[2].rect,
              (Rect{narrow_dot(75) - 100, 22590 + o, narrow_dot(75) + 100, 22790 + o}));
    EXPECT_TRUE(test::texts_of(narrow).empty());  // no scale in the narrow layout
    EXPECT_TRUE(test::ops_of<LineOp>(narrow).empty());
}

TEST_F(NormalRangeBarsTest, MissingLimits) {
    // A lower limit without an upper one: from lo = 80 % to 200 - 80 = 120 %.
    auto fills = test::ops_of<FillRectOp>(draw({3.2, 0, 4.0, 1, 3.0, 4.4}));
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (Rect{wide_x(80), 22630, wide_x(120), 22740}));

    // No lower limit: no bar, still both dots.
    const Page page = draw({0, 4.8, 4.0, 1, 3.0, 4.4});
    EXPECT_TRUE(test::ops_of<FillRectOp>(page).empty());
    EXPECT_EQ(test::ops_of<EllipseOp>(page).size(), 2u);

    // A predicted value of 0 counts as 1: limits 0.5 and 1.5 become 50 % and 150 %.
    fills = test::ops_of<FillRectOp>(draw({0.5, 1.5, 0, 1, 0.75, 0}));
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (Rect{wide_x(50), 22630, wide_x(150), 22740}));
}

TEST_F(NormalRangeBarsTest, OverflowMarkKeepsItsColourInMonochrome) {
    settings.monochrome = 1;
    // Pre 7.8 of 4 is 195 %: at or beyond the wide layout's 190 % the dot becomes ">>".
    const Page wide = draw({3.2, 4.8, 4.0, 2, 7.8, 4.4});
    const auto marks = test::texts_at(wide, L + 13910, 22590 + 320);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].text, ">>");
    EXPECT_EQ(marks[0].font.colour, kBlue);
    const auto ellipses = test::ops_of<EllipseOp>(wide);
    ASSERT_EQ(ellipses.size(), 3u);  // two caps and the post dot
    EXPECT_EQ(ellipses[2].brush.colour, kBlack);
    EXPECT_EQ(ellipses[0].brush.colour, kBlack);  // the bar is black in monochrome too
    EXPECT_EQ(test::ops_of<FillRectOp>(wide)[0].brush.colour, kBlack);

    // 149.9 % stays a dot in the narrow layout; 150 % is the mark, in maroon for the post value.
    const Page below = draw({3.2, 4.8, 4.0, 1, 3.0, 5.996}, true);
    EXPECT_TRUE(test::texts_of(below).empty());
    const Page at = draw({3.2, 4.8, 4.0, 1, 3.0, 6.0}, true);
    const auto mark = test::texts_at(at, L + 15470 + 1445, 22565);  // where 144.5 % stands
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_EQ(mark[0].font.colour, kMaroon);
}

TEST_F(NormalRangeBarsTest, DotsOnlyForTestsThatExistAndUnclippedBelowZero) {
    session.best_post_test = 0;
    // Pre -0.4 of 4 is -10 %: its dot lies left of the scale's 0.
    const auto ellipses = test::ops_of<EllipseOp>(draw({3.2, 4.8, 4.0, 1, -0.4, 4.4}));
    ASSERT_EQ(ellipses.size(), 3u);
    EXPECT_EQ(ellipses[2].rect, (Rect{wide_dot(-10) - 100, 22590, wide_dot(-10) + 100, 22790}));
    EXPECT_EQ(ellipses[2].brush.colour, kBlue);
}

TEST_F(NormalRangeBarsTest, WideLayoutDrawsTheScaleAndRowLines) {
    const Page page = draw({3.2, 4.8, 4.0, 1, 3.0, 4.4});
    EXPECT_EQ(test::text_at(page, L + 8100 + 600, 22200), "20");
    EXPECT_EQ(test::text_at(page, L + 8100 + 2400, 22200), "80");
    EXPECT_EQ(test::text_at(page, L + 8100 + 3000 - 100, 22200), "100");  // from i = 5 on, 100 to the left
    EXPECT_EQ(test::text_at(page, L + 8100 + 6000 - 100, 22200), "200");

    const auto lines = test::ops_of<LineOp>(page);
    auto has_line = [&](Point from, Point to, int width) {
        for (const auto& l : lines) {
            if (l.from == from && l.to == to && l.pen.width == width) return true;
        }
        return false;
    };
    EXPECT_TRUE(has_line({L + 8300 + 600, 22500}, {L + 8300 + 600, 22550}, 10));       // tick of 20 %
    EXPECT_TRUE(has_line({L + 8500, 22520}, {L + 14500, 22520}, 10));                  // row line 1
    EXPECT_TRUE(has_line({L, 22200 + 320 * 7}, {19800 - 20, 22200 + 320 * 7}, 20));    // thick line 7
    EXPECT_TRUE(has_line({L, 22200 + 320 * 12}, {19800 - 20, 22200 + 320 * 12}, 20));  // thick line 12
    EXPECT_TRUE(has_line({L, 22200 + 320 * 16}, {19800 - 10, 22200 + 320 * 16}, 10));  // closing line
    EXPECT_EQ(lines.size(), 10u + 15u + 1u + 2u);  // ticks, row lines 1..15, line 16, two thick lines
}

}  // namespace
}  // namespace spiro::report::normal_range_bars_test
