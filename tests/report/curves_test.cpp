#include "report/curves.h"

#include <gtest/gtest.h>

#include <vector>

#include "display_list_queries.h"
#include "report/colours.h"
#include "report/page_model.h"
#include "report_fixture.h"
#include "testing/analysis_fixture.h"

namespace spiro::report::curves_test {
namespace {

constexpr int L = 700;

struct Segment {
    Point from, to;
    bool operator==(const Segment&) const = default;
};

std::vector<Segment> segments(const Page& page) {
    std::vector<Segment> found;
    for (const auto& line : test::ops_of<LineOp>(page)) found.push_back({line.from, line.to});
    return found;
}

// Test 1 holds a forced expiration whose flow turns inspiratory before the trial ends (trial 1, samples
// 0..9: 0.1 L a sample, 2 L/s out for samples 1..6, 1 L/s in for 7..9), and an inspiration (trial 2,
// samples 10..14: back by 4/30 L a sample at 2 L/s in, from 27/30 L to 7/30 L).
class CurvesTest : public ::testing::Test, protected test::ReportFixture {
  protected:
    CurvesTest() {
        core::test_record& t = testing::fixture::record(session, 1, 15, [](int i) {
            if (i <= 9) return core::vol_flow_point{3.0 * i, i == 0 ? 0.0 : (i <= 6 ? -30.0 : 15.0)};
            return core::vol_flow_point{27.0 - 4.0 * (i - 9), 30.0};
        });
        t.curve_count = 2;
        core::curve& out = t.curve_at(1);
        out.start_index = 0;
        out.end_index = 9;
        out.peak = -30;
        out.start_volume = 0;
        out.end_volume = 27;
        out.zero_index = 3;
        core::curve& in = t.curve_at(2);
        in.start_index = 10;
        in.end_index = 14;
        in.peak = 30;
        in.start_volume = 27;
        in.end_volume = 7;
        session.test(6) = session.test(1);
    }

    Page draw_loop(int test, int curve, bool comparison, bool large) {
        Document document;
        Canvas canvas(document);
        draw_flow_volume_loop(canvas, input, kA4PageBounds, test, curve, comparison, large, kBlue);
        return document.pages.front();
    }
};

TEST_F(CurvesTest, ExpiratoryLoopRunsAlongTheBaselineAndCarriesTheTimeZeroMark) {
    // x = 700 + ⌊33.1 v⌉ for v = 0, 3, ..., 27: 700, 799, 899, 998, 1097, 1197, 1296, 1395, 1494, 1594;
    // y = 11000 + ⌊33.27 × -30⌉ = 10002 for 2 L/s out; inspiratory flow is held at the baseline 11000.
    const std::vector<Segment> expected = {
        {{700, 11000}, {700, 11000}},   {{700, 11000}, {799, 10002}},   {{799, 10002}, {899, 10002}},
        {{998, 10002}, {998, 11000}},  // time zero at sample 3: the mark, then the curve to it
        {{899, 10002}, {998, 10002}},   {{998, 10002}, {1097, 10002}},  {{1097, 10002}, {1197, 10002}},
        {{1197, 10002}, {1296, 10002}}, {{1296, 10002}, {1395, 11000}}, {{1395, 11000}, {1494, 11000}},
        {{1494, 11000}, {1594, 11000}}, {{1594, 11000}, {1594, 11000}},  // the closing drop to 700 + ⌊33.1 ×
                                                                         // 27⌉
    };
    const Page page = draw_loop(1, 1, false, true);
    EXPECT_EQ(segments(page), expected);
    for (const auto& line : test::ops_of<LineOp>(page)) {
        EXPECT_EQ(line.pen.width, 20);
        EXPECT_EQ(line.pen.colour, kBlue);
    }

    // The comparison graph, 8000 to the right, has no mark.
    const auto comparison = segments(draw_loop(1, 1, true, true));
    ASSERT_EQ(comparison.size(), expected.size() - 1);
    EXPECT_EQ(comparison[1], (Segment{{8700, 11000}, {8799, 10002}}));
    for (const auto& s : comparison) EXPECT_FALSE(s.from.x == s.to.x && s.from.y < 11000 && s.to.y == 11000);
}

TEST_F(CurvesTest, InspiratoryLoopIsNotClippedAndClosesNearTheOrigin) {
    // Start right of the origin by ⌊33.1 × (27 - 7)⌉ = 662; flow 30 draws ⌊33.1 × 30⌉ = 993 below.
    const auto lines = segments(draw_loop(1, 2, false, true));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].from, (Point{1362, 11000}));
    EXPECT_EQ(lines[0].to, (Point{1362 - 132, 11993}));  // sample 10 at v = 23: ⌊33.1 × -4⌉ = -132
    EXPECT_EQ(lines[4].to, (Point{1362 - 662, 11993}));  // sample 14 at v = 7
    EXPECT_EQ(lines[5].to, (Point{700, 11000}));         // closed at the graph's origin
}

TEST_F(CurvesTest, TilesByTestNumberWithoutTheMark) {
    // Test 1 in the first column at (R - 3000, 5085), test 6 in the second at (R - 1500) at the same height.
    auto lines = segments(draw_loop(1, 1, false, false));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].from, (Point{16800, 5085}));
    EXPECT_EQ(lines[1].to, (Point{16800 + 17, 5085 - 168}));  // ⌊5.6 × 3⌉ = 17, ⌊5.6 × -30⌉ = -168
    lines = segments(draw_loop(6, 1, false, false));
    EXPECT_EQ(lines[0].from, (Point{18300, 5085}));
    // An inspiratory tile loop starts right by ⌊5.6 × 20⌉ = 112.
    lines = segments(draw_loop(1, 2, false, false));
    EXPECT_EQ(lines[0].from, (Point{16800 + 112, 5085}));
    EXPECT_TRUE(segments(draw_loop(1, 3, false, true)).empty());   // no such trial
    EXPECT_TRUE(segments(draw_loop(11, 1, false, true)).empty());  // no such test
}

TEST_F(CurvesTest, PredictedCurveThroughItsPointsOrTheTriangle) {
    norm.fvc_pred = 5;
    norm.pef_pred = 9;
    norm.fef25_pred = 8;
    norm.fef50_pred = 5;
    norm.fef75_pred = 2;
    Document document;
    Canvas canvas(document);
    draw_predicted_curve(canvas, input, kA4PageBounds);
    // x = 700 + ⌊990 V⌉, y = ⌊11000 - 500 F⌉: (0, 0), (0.7, 9), (1.25, 8), (2.5, 5), (3.75, 2), (5, 0).
    const std::vector<Segment> expected = {
        {{700, 11000}, {1393, 6500}},  {{1393, 6500}, {1938, 7000}},   {{1938, 7000}, {3175, 8500}},
        {{3175, 8500}, {4413, 10000}}, {{4413, 10000}, {5650, 11000}},
    };
    EXPECT_EQ(segments(canvas.page()), expected);
    EXPECT_EQ(test::ops_of<LineOp>(canvas.page())[0].pen.colour, kLime);

    norm.fef25_pred = norm.fef50_pred = norm.fef75_pred = 0;
    settings.monochrome = 1;
    Document triangle;
    Canvas t(triangle);
    draw_predicted_curve(t, input, kA4PageBounds);
    EXPECT_EQ(segments(t.page()),
              (std::vector<Segment>{{{700, 11000}, {1393, 6500}}, {{1393, 6500}, {5650, 11000}}}));
    EXPECT_EQ(test::ops_of<LineOp>(t.page())[0].pen.colour, kBlack);
}

TEST_F(CurvesTest, VolumeTimeIsPerSampleSoAThousandHertzTestIsThreeTimesWider) {
    // The same 1 L blow: 100 samples at 335 Hz, 300 at 1000 Hz.
    const auto draw = [&](int n) {
        testing::fixture::record(session, 3, n, [n](int i) {
            return core::vol_flow_point{30.0 * i / n, -10};
        });
        core::test_record& t = session.test(3);
        t.curve_count = 1;
        t.curve_at(1).start_index = 0;
        t.curve_at(1).end_index = n - 1;
        Document document;
        Canvas canvas(document);
        draw_volume_time_curve(canvas, input, kA4PageBounds, 3, 1, kBlue);
        draw_volume_time_drop(canvas, input, kA4PageBounds, 3, 1, kBlue);
        return test::ops_of<LineOp>(canvas.page());
    };
    // Volume-time: x = L + ⌊2.95 k⌉ after k samples, y = 21300 - ⌊16.5 (v - v0)⌉; drop: y = 4450 + ⌊2.95 k⌉.
    auto lines = draw(100);
    ASSERT_EQ(lines.size(), 99u + 99u);
    EXPECT_EQ(lines[0].from, (Point{L + 3, 21300}));         // ⌊2.95⌉
    EXPECT_EQ(lines[98].to, (Point{L + 295, 21300 - 490}));  // ⌊16.5 × 29.7⌉ = ⌊490.05⌉
    EXPECT_EQ(lines[197].to, (Point{L + 980, 4450 + 295}));  // ⌊33 × 29.7⌉ = ⌊980.1⌉
    lines = draw(300);
    ASSERT_EQ(lines.size(), 299u + 299u);
    EXPECT_EQ(lines[298].to, (Point{L + 885, 21300 - 493}));  // 3 × 295 across; ⌊16.5 × 29.9⌉ = ⌊493.35⌉
    EXPECT_EQ(lines[597].to, (Point{L + 987, 4450 + 885}));  // ⌊33 × 29.9⌉ = ⌊986.7⌉
    EXPECT_EQ(lines[298].pen.width, 20);
    EXPECT_EQ(lines[597].pen.width, 10);
}

}  // namespace
}  // namespace spiro::report::curves_test
