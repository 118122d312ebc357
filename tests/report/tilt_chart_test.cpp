#include "report/tilt_chart.h"

#include <gtest/gtest.h>

#include "display_list_queries.h"
#include "report/colours.h"
#include "report/page_model.h"
#include "report_fixture.h"
#include "testing/analysis_fixture.h"

namespace spiro::report::tilt_chart_test {
namespace {

constexpr int L = 700;
constexpr int kLevel = 127;  // a motion value with no acceleration sensed

// Tests 8 (pre) and 9 (post): 400 samples of volume i and flow 0 except a blow from 200 to 279; motion
// channels of 100 values (one per four samples) that read level unless a test says otherwise; trial 1
// from 200 to 279, so motion indexes 50..69 lie inside the chosen curve.
class TiltChartTest : public ::testing::Test, protected test::ReportFixture {
  protected:
    TiltChartTest() {
        session.channel_flag = 60;
        for (int number : {8, 9}) {
            testing::fixture::record(session, number, 400, [](int i) {
                return core::vol_flow_point{double(i), i >= 200 && i <= 279 ? -30.0 : 0.0};
            });
            core::test_record& t = session.test(number);
            t.n_channel = 100;
            t.ensure_channel_index(99);
            std::fill(t.accel1.begin(), t.accel1.end(), kLevel);
            std::fill(t.accel2.begin(), t.accel2.end(), kLevel);
            std::fill(t.accel3.begin(), t.accel3.end(), kLevel);
            t.curve_count = 1;
            t.curve_at(1).start_index = 200;
            t.curve_at(1).end_index = 279;
        }
        session.test(9).post = 1;
    }

    // One axis reading 100 counts over level: that axis alone senses gravity, a tilt of 90 degrees
    // (accel1 forward-back, accel3 left-right).
    void tilt(int test, std::vector<std::int32_t> core::test_record::*channel, int from, int to) {
        auto& values = session.test(test).*channel;
        for (int j = from; j <= to; ++j) values[static_cast<std::size_t>(j)] = kLevel + 100;
    }

    Page draw(std::vector<int> tests, bool verdicts = true) {
        Document document;
        Canvas canvas(document);
        TiltMaxima maxima;
        for (int t : tests)
            draw_tilt_chart(canvas, input, kA4PageBounds, t, 1, t == 8 ? kBlue : kMaroon, maxima);
        if (verdicts) draw_tilt_verdicts(canvas, input, kA4PageBounds, maxima);
        return document.pages.front();
    }

    static bool has_red_line(const Page& page) {
        for (const auto& line : test::ops_of<LineOp>(page)) {
            if (line.pen.colour == kRed) return true;
        }
        return false;
    }
};

TEST_F(TiltChartTest, FlowTimeInsetInTheTestsColourInsideTheTrialAndGreyOutside) {
    Document document;
    Canvas canvas(document);
    draw_flow_time_inset(canvas, input, kA4PageBounds, 8, 1, kBlue);
    const auto frames = test::ops_of<RoundRectOp>(canvas.page());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rect, (Rect{L + 1000, 14500, L + 7050, 16500}));
    EXPECT_EQ(frames[0].radius_x, 125);  // corner ellipses of 250 by 250
    const auto lines = test::ops_of<LineOp>(canvas.page());
    ASSERT_EQ(lines.size(), 397u);  // samples 0..396
    // x = L + 1000 + trunc(0.3 j), y = 15500 + trunc(6.72 × (f - 0)): trunc(6.72 × -30) = -201.
    EXPECT_EQ(lines[199].pen.colour, kGray);
    EXPECT_EQ(lines[200].pen.colour, kBlue);
    EXPECT_EQ(lines[200].to, (Point{L + 1000 + 60, 15500 - 201}));
    EXPECT_EQ(lines[279].pen.colour, kBlue);
    EXPECT_EQ(lines[280].pen.colour, kGray);
    EXPECT_EQ(lines[396].to, (Point{L + 1000 + 118, 15500}));  // trunc(118.8)

    settings.monochrome = 1;
    Document mono;
    Canvas m(mono);
    draw_flow_time_inset(m, input, kA4PageBounds, 8, 1, kBlue);
    for (const auto& line : test::ops_of<LineOp>(m.page())) EXPECT_EQ(line.pen.colour, kBlack);
}

TEST_F(TiltChartTest, NoMotionChannelsNoChart) {
    session.channel_flag = 0;
    EXPECT_TRUE(draw({8, 9}).ops.empty());
}

TEST_F(TiltChartTest, LevelTestsAreOkInBlueAlsoInMonochrome) {
    settings.monochrome = 1;
    const Page page = draw({8, 9});
    for (const int y : {5000, 6000}) {
        const auto verdict = test::texts_at(page, L + 4300, y);
        ASSERT_EQ(verdict.size(), 1u);
        EXPECT_EQ(verdict[0].text, "Angle OK");
        EXPECT_EQ(verdict[0].font.colour, kBlue);
    }
    EXPECT_EQ(test::text_at(page, L + 2000, 5000), "<several>");  // the labels of both charts
    // Level traces: the forward-back strip at 4700 + 800, in grey in monochrome.
    const auto lines = test::ops_of<LineOp>(page);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].from, (Point{L, 5500}));
    EXPECT_EQ(lines[0].pen.colour, kGray);
}

TEST_F(TiltChartTest, TiltBeyondThirtyFiveOutsideTheTrialTurnsTheVerdictRedWithoutARedLine) {
    tilt(8, &core::test_record::accel1, 70, 99);  // forward-back tilt after the chosen curve
    const Page page = draw({8});
    EXPECT_FALSE(has_red_line(page));
    const auto forward_back = test::texts_at(page, L + 4300, 5000);
    ASSERT_EQ(forward_back.size(), 1u);
    EXPECT_EQ(forward_back[0].text, "Angle > 35 degrees!");
    EXPECT_EQ(forward_back[0].font.colour, kRed);
    EXPECT_EQ(test::text_at(page, L + 4300, 6000), "Angle OK");
}

TEST_F(TiltChartTest, MotionValuesBeforeIndexFiftyAreIgnored) {
    const Page level = draw({8});
    tilt(8, &core::test_record::accel1, 0, 49);
    tilt(8, &core::test_record::accel3, 0, 49);
    const Page tilted = draw({8});
    EXPECT_EQ(test::ops_of<LineOp>(tilted).size(), test::ops_of<LineOp>(level).size());
    for (std::size_t k = 0; k < test::ops_of<LineOp>(level).size(); ++k) {
        EXPECT_EQ(test::ops_of<LineOp>(tilted)[k].to, test::ops_of<LineOp>(level)[k].to);
    }
    EXPECT_EQ(test::text_at(tilted, L + 4300, 5000), "Angle OK");
}

TEST_F(TiltChartTest, APreTestBeyondAndAPostTestWithinGiveOneRedVerdictPerAxis) {
    tilt(8, &core::test_record::accel1, 50, 99);  // the pre test tilts forward-back inside its curve
    settings.monochrome = 1;                // tilt warnings stay red
    const Page page = draw({8, 9});
    EXPECT_TRUE(has_red_line(page));
    const auto forward_back = test::texts_at(page, L + 4300, 5000);
    ASSERT_EQ(forward_back.size(), 1u);
    EXPECT_EQ(forward_back[0].text, "Angle > 35 degrees!");
    EXPECT_EQ(test::texts_at(page, L + 4300, 6000).size(), 1u);
}

TEST_F(TiltChartTest, DrawingTheChartLeavesTheLiveTiltAlone) {
    // The chart's averager is its own: the input carries only the upright offsets, by value.
    input.accel_up_x = 40;  // a level reading then counts as -40 degrees forward-back
    const Page page = draw({8});
    EXPECT_EQ(test::text_at(page, L + 4300, 5000), "Angle > 35 degrees!");
    EXPECT_EQ(test::ops_of<LineOp>(page)[0].from, (Point{L, 5500 - 160}));  // a = 4 × -40
}

}  // namespace
}  // namespace spiro::report::tilt_chart_test
