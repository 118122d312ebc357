#include "report/svc_mvv_traces.h"

#include <gtest/gtest.h>

#include "display_list_queries.h"
#include "report/colours.h"
#include "report/page_model.h"
#include "report_fixture.h"
#include "testing/analysis_fixture.h"

namespace spiro::report::svc_mvv_traces_test {
namespace {

constexpr int L = 700;

class TracesTest : public ::testing::Test, protected test::ReportFixture {
  protected:
    // Test 7: n samples of volume i (1/30 L) and the given flow; trial 1 from `start` to `end`.
    void record(int n, int start, int end, const std::function<double(int)>& flow) {
        testing::fixture::record(session, 7, n, [&](int i) {
            return core::vol_flow_point{double(i), flow(i)};
        });
        core::test_record& t = session.test(7);
        t.curve_count = 1;
        t.curve_at(1).start_index = start;
        t.curve_at(1).end_index = end;
    }

    Page trace() {
        Document document;
        Canvas canvas(document);
        draw_volume_trace(canvas, input, kA4PageBounds, 7, 1, kBlue);
        return document.pages.front();
    }

    Page cumulative() {
        Document document;
        Canvas canvas(document);
        draw_cumulative_volume(canvas, input, kA4PageBounds, 7, kBlue);
        return document.pages.front();
    }
};

TEST_F(TracesTest, VolumeTraceWithTheSvcLabelOnlyForSvc) {
    session.sample_rate = 335;
    record(100, 0, 99, [](int) { return -5.0; });
    input.test_type = core::TestType::svc;
    Page page = trace();
    // Samples 0..98: x = L + trunc(4.6885 i), y = 12000 - ⌊33 i⌉; the zero level sums samples 100..200,
    // which this test does not have, so it is 0.
    auto lines = test::ops_of<LineOp>(page);
    ASSERT_EQ(lines.size(), 98u);
    EXPECT_EQ(lines[0].from, (Point{L, 12000}));
    EXPECT_EQ(lines[97].to, (Point{L + 459, 12000 - 3234}));  // trunc(4.6885 × 98) = trunc(459.47)
    EXPECT_EQ(lines[0].pen.width, 20);
    // The label: lowest volume over samples 10..89 is 10, y_e = trunc(12000 - 33 × (99 - 10)) = 9063,
    // y = trunc((9063 + 12000) / 2) = 10531, x = L - 600 + 99.
    const auto label = test::texts_at(page, L - 600 + 99, 10531);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].text, "SVC");
    EXPECT_EQ(label[0].font.colour, kGreen);

    input.test_type = core::TestType::mvv;
    EXPECT_TRUE(test::texts_of(trace()).empty());

    // A start after the end starts at the end: nothing but the label is left to draw.
    input.test_type = core::TestType::svc;
    session.test(7).curve_at(1).start_index = 150;
    page = trace();
    EXPECT_TRUE(test::ops_of<LineOp>(page).empty());
    EXPECT_EQ(test::texts_of(page).size(), 1u);
}

// A slow vital capacity as recorded: 480 baseline samples at volume 0, a full inspiration of 3 L (90 units
// of 1/30 L) over samples 480..579, then the slow expiration of 4.5 L (0.45 units a sample) over samples
// 580..880, trial 1. Its running volume starts at -90, below the test's zero level.
TEST_F(TracesTest, AnSvcTraceRisesFromTheZeroLineAndAForcedOneIsDrawnFromTheZeroLevel) {
    session.sample_rate = 335;
    testing::fixture::record(session, 7, 900, [](int i) {
        if (i < 480) return core::vol_flow_point{0, 0};
        if (i < 580) return core::vol_flow_point{-0.9 * (i - 479), 20};
        if (i <= 880) return core::vol_flow_point{-90 + 0.45 * (i - 580), -7};
        return core::vol_flow_point{45, 0};
    });
    core::test_record& t = session.test(7);
    t.curve_count = 1;
    t.curve_at(1).start_index = 580;
    t.curve_at(1).end_index = 879;

    // SVC: drawn from the lowest volume it draws, -90 at sample 580, so it starts on the zero line; the last
    // sample drawn, 878, lies 0.45 × 298 = 134.1 units above it: y = 12000 - ⌊33 × 134.1⌉ = 12000 - 4425,
    // x = L + trunc(4.6885 × 298) = L + trunc(1397.17). Every point lies between them, inside "Volume vs
    // Time" (from 4100 down to its axis at 12000).
    input.test_type = core::TestType::svc;
    auto lines = test::ops_of<LineOp>(trace());
    ASSERT_EQ(lines.size(), 298u);
    EXPECT_EQ(lines.front().from, (Point{L, 12000}));
    EXPECT_EQ(lines.back().to, (Point{L + 1397, 7575}));
    for (const LineOp& line : lines) {
        EXPECT_LE(line.to.y, 12000);
        EXPECT_GE(line.to.y, 7575);
    }

    // Forced and ventilation tests keep the test's zero level (0: the baseline holds no volume), so the same
    // trial starts 33 × 90 = 2970 below the axis: y = 14970.
    for (const core::TestType type : {core::TestType::fvc, core::TestType::mvv}) {
        input.test_type = type;
        lines = test::ops_of<LineOp>(trace());
        ASSERT_EQ(lines.size(), 298u);
        EXPECT_EQ(lines.front().from, (Point{L, 14970}));
        EXPECT_EQ(lines.back().to, (Point{L + 1397, 14970 - 4425}));
    }
}

TEST_F(TracesTest, TheVolumeTraceIsPerSample) {
    // The trial of 99 samples at 335 Hz (last x L + 459) takes 297 at 1000 Hz: samples 0..296 drawn, the
    // last at L + trunc(4.6885 × 296) = L + trunc(1387.8), three times as far right.
    session.sample_rate = 1000;
    record(300, 0, 297, [](int) { return -5.0; });
    const auto lines = test::ops_of<LineOp>(trace());
    ASSERT_EQ(lines.size(), 296u);
    EXPECT_EQ(lines[295].to.x, L + 1387);
}

TEST_F(TracesTest, CumulativeVolumeFromSample480StaysLevelDuringInspiration) {
    session.sample_rate = 335;
    // 1 L/s out (-15) for samples 480..583, in (+15) afterwards; n = 688, so samples up to 684 count.
    record(688, 0, 10, [](int i) { return i <= 583 ? -15.0 : 15.0; });
    const auto lines = test::ops_of<LineOp>(cumulative());
    ASSERT_EQ(lines.size(), 684u - 480u + 1u);
    EXPECT_EQ(lines[0].from, (Point{L + 100, 20000}));
    EXPECT_EQ(lines[0].to, (Point{L, 20000}));  // S = -15, q = trunc(-15 / 335) = 0
    // At sample 583: S = -15 × 104 = -1560, q = trunc(-4.66) = -4, y = 20000 + trunc(3.4 × -4) = 19987;
    // p = trunc(0.0314 × 103) = 3.
    EXPECT_EQ(lines[583 - 480].to, (Point{L + 90, 19987}));
    // Inspiration adds nothing: still 19987 at sample 684, p = trunc(0.0314 × 204) = 6.
    EXPECT_EQ(lines.back().to, (Point{L + 180, 19987}));

    // The same blow at 1000 Hz takes three times the samples after the 480 baseline samples: 1000 samples at
    // 335 Hz end at p = trunc(0.0314 × (996 - 480)) = 16, 480 + 3 × 520 = 2040 at 1000 Hz at
    // p = trunc(0.0314 × (2036 - 480)) = 48, three times as far right.
    record(1000, 0, 10, [](int) { return -15.0; });
    EXPECT_EQ(test::ops_of<LineOp>(cumulative()).back().to.x, L + 30 * 16);
    session.sample_rate = 1000;
    record(2040, 0, 10, [](int) { return -15.0; });
    EXPECT_EQ(test::ops_of<LineOp>(cumulative()).back().to.x, L + 30 * 48);

    record(483, 0, 10, [](int) { return -15.0; });  // shorter than 484 samples: no trace
    EXPECT_TRUE(test::ops_of<LineOp>(cumulative()).empty());
}

}  // namespace
}  // namespace spiro::report::svc_mvv_traces_test
