// The trend page of the trend report, read from its display list: where the consultations stand, the
// series with their circles and labels, monochrome, and the page of a patient with fewer than two
// consultations in the table.
#include "report/trend_page.h"

#include <gtest/gtest.h>

#include "report/colours.h"
#include "report/composer.h"
#include "report/display_list_queries.h"
#include "report/report_fixture.h"

namespace spiro::report {
namespace {

using test::ops_of;
using test::text_at;
namespace e = core::trend_element;

// R = 21000 - 1200 on A4.
constexpr std::int32_t kRight = 19800;

class TrendPageTest : public ::testing::Test {
  protected:
    test::ReportFixture f;
    core::trend table;

    void SetUp() override { f.input.trend = &table; }

    void add_column(const std::string& day, std::int32_t year,
                    std::initializer_list<std::pair<int, double>> values) {
        core::TrendRow row{};
        for (const auto& [element, value] : values) row[static_cast<std::size_t>(element)] = value;
        table.trend_values.push_back(row);
        table.trend_day_labels.push_back(day);
        table.trend_years.push_back(year);
        table.trend_dates.push_back(day);
        table.trend_count = static_cast<std::int32_t>(table.trend_values.size());
    }
    Page compose_page() {
        const ReportDocument report = compose(f.input, ReportKind::trend);
        EXPECT_EQ(report.document.pages.size(), 1u);
        return report.document.pages.front();
    }
    static std::vector<EllipseOp> circles(const Page& page) { return ops_of<EllipseOp>(page); }
};

TEST_F(TrendPageTest, TwoConsultationsStandAtTheirPositionsWithCirclesAndTheLastValueLabelled) {
    add_column("3 Jan", 2020, {{e::fvc, 3.5}, {e::fev1_fvc, 75}});
    add_column("15 Mar", 2021, {{e::fvc, 3.8}, {e::fev1_fvc, 80}});
    table.trend_selected = 1;
    table.trend_graph_shown[0] = 1;  // FVC
    table.trend_graph_shown[3] = 1;  // FEV1%
    const Page page = compose_page();

    // x: R - 17300 = 2500 and R - trunc(17300 - 15000 * 1 / 2) = R - 9800 = 10000.
    EXPECT_EQ(text_at(page, 2500, 10500), "3 Jan");
    EXPECT_EQ(text_at(page, 10000, 10500), "15 Mar");
    EXPECT_EQ(text_at(page, 2500, 10800), "2020");
    EXPECT_EQ(text_at(page, 10000, 10800), "2021");

    // FVC at 500 per litre: 3.5 L at 10500 - 1750 = 8750, 3.8 L at 10500 - 1900 = 8600. FEV1% at 16 per
    // percent: 75 % at 10500 - 1200 = 9300, 80 % at 10500 - 1280 = 9220. Circles of diameter 160.
    const std::vector<EllipseOp> drawn = circles(page);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].rect, (Rect{2420, 8670, 2580, 8830}));
    EXPECT_EQ(drawn[1].rect, (Rect{9920, 8520, 10080, 8680}));
    EXPECT_EQ(drawn[2].rect, (Rect{2420, 9220, 2580, 9380}));
    EXPECT_EQ(drawn[3].rect, (Rect{9920, 9140, 10080, 9300}));
    EXPECT_EQ(drawn[0].brush.colour, kSilver);
    EXPECT_EQ(drawn[1].brush.colour, kYellow);  // the selected consultation
    EXPECT_EQ(drawn[0].pen.colour, kBlue);
    EXPECT_EQ(drawn[2].pen.colour, kMaroon);

    // The series line from point 0 to point 1 in the series' colour.
    bool fvc_line = false;
    for (const LineOp& line : ops_of<LineOp>(page)) {
        if (line.from == Point{2500, 8750} && line.to == Point{10000, 8600})
            fvc_line = line.pen.colour == kBlue;
    }
    EXPECT_TRUE(fvc_line);

    // Labels: the text, a blank and the last value with two decimals, at (x_last + 100, y_last - 50), black.
    EXPECT_EQ(text_at(page, 10100, 8550), "FVC 3.80");
    EXPECT_EQ(text_at(page, 10100, 9170), "Fev1% 80.00");
    EXPECT_EQ(test::texts_at(page, 10100, 8550).front().font.colour, kBlack);
}

// The table holds FVC consultations only: with an SVC consultation loaded when the trend is printed, its
// FVC series still reads "FVC", never "SVC" over forced vital capacities.
TEST_F(TrendPageTest, TheFvcSeriesReadsFvcWhateverTheLoadedConsultationIs) {
    add_column("3 Jan", 2020, {{e::fvc, 3.5}});
    add_column("15 Mar", 2021, {{e::fvc, 3.8}});
    table.trend_graph_shown[0] = 1;
    for (const core::TestType type : {core::TestType::fvc, core::TestType::svc, core::TestType::mvv}) {
        f.input.test_type = type;
        EXPECT_EQ(text_at(compose_page(), 10100, 8550), "FVC 3.80") << static_cast<int>(type);
    }
}

TEST_F(TrendPageTest, TheGridTitlesAndAxisFigures) {
    add_column("1 Feb", 2019, {});
    add_column("1 Feb", 2020, {});
    const Page page = compose_page();
    // L = 700.
    EXPECT_EQ(text_at(page, 7000, 4500), "Trend Graph");
    EXPECT_EQ(text_at(page, 730, 4400), "Units");
    EXPECT_EQ(text_at(page, 7500, 11000), "Date");
    // The figures 0 to 10 at (R - 18800, 10300 - 500 i).
    EXPECT_EQ(text_at(page, 1000, 10300), "0");
    EXPECT_EQ(text_at(page, 1000, 5300), "10");
    // Eleven horizontal grid lines from R - 300 to L + 800 at 10000 - 500 i, in the grid colour.
    int grid_lines = 0;
    for (const LineOp& line : ops_of<LineOp>(page)) {
        if (line.from.x == kRight - 300 && line.to.x == 1500 && line.from.y == line.to.y &&
            (10000 - line.from.y) % 500 == 0 && line.from.y >= 5000 && line.from.y <= 10000) {
            ++grid_lines;
            EXPECT_EQ(line.pen.colour, grid_colour(f.settings));
        }
    }
    EXPECT_EQ(grid_lines, 11);
    EXPECT_TRUE(circles(page).empty());  // no series flagged
}

TEST_F(TrendPageTest, ColumnsAreSpreadInFloatingPoint) {
    // With 7 consultations, b = 1: R - trunc(17300 - 15000 / 7) = R - trunc(15157.14) = 19800 - 15157 = 4643,
    // where whole-number division (15000 / 7 = 2142) would give 4642.
    EXPECT_EQ(trend_column_x(kRight, 1, 7), 4643);
    EXPECT_EQ(trend_column_x(kRight, 0, 7), 2500);
    // b = 6: 17300 - 15000 * 6 / 7 = 17300 - 12857.14 = 4442.86, truncated 4442: 19800 - 4442 = 15358.
    EXPECT_EQ(trend_column_x(kRight, 6, 7), 15358);
}

TEST_F(TrendPageTest, WithoutASelectedConsultationEveryCircleIsSilver) {
    add_column("3 Jan", 2020, {{e::fvc, 3.5}});
    add_column("15 Mar", 2021, {{e::fvc, 3.8}});
    add_column("20 Apr", 2022, {{e::fvc, 3.9}});
    table.trend_selected = -1;
    table.trend_graph_shown[0] = 1;
    const std::vector<EllipseOp> drawn = circles(compose_page());
    ASSERT_EQ(drawn.size(), 3u);
    for (const EllipseOp& circle : drawn) EXPECT_EQ(circle.brush.colour, kSilver);
}

TEST_F(TrendPageTest, EverySeriesIsBlackInMonochrome) {
    add_column("3 Jan", 2020, {{e::fvc, 3.5}, {e::fivc, 3.4}, {e::pef, 8.0}, {e::fef75, 1.2}});
    add_column("15 Mar", 2021, {{e::fvc, 3.8}, {e::fivc, 3.6}, {e::pef, 8.5}, {e::fef75, 1.4}});
    table.trend_graph_shown.fill(1);
    f.settings.monochrome = 1;
    const Page page = compose_page();
    const std::vector<EllipseOp> drawn = circles(page);
    ASSERT_EQ(drawn.size(), 32u);  // sixteen series of two points
    for (const EllipseOp& circle : drawn) EXPECT_EQ(circle.pen.colour, kBlack);
    for (const LineOp& line : ops_of<LineOp>(page)) EXPECT_EQ(line.pen.colour, kBlack);
    for (const TextOp& text : test::texts_of(page)) EXPECT_EQ(text.font.colour, kBlack) << text.text;
}

TEST_F(TrendPageTest, TheTimeOfInspirationIsLabelledAtItsOwnScale) {
    add_column("3 Jan", 2020, {{e::ins_time, 2.0}});
    add_column("15 Mar", 2021, {{e::ins_time, 2.5}});
    table.trend_graph_shown[15] = 1;
    const Page page = compose_page();
    // The point at 10500 - 500 * 2.5 = 9250; the label at 10500 - 200 * 2.5 - 50 = 9950.
    EXPECT_EQ(circles(page).back().rect, (Rect{9920, 9170, 10080, 9330}));
    EXPECT_EQ(text_at(page, 10100, 9950), "t ins 2.50");
}

TEST_F(TrendPageTest, FewerThanTwoConsultationsGiveOnlyTheFramesAndTheHeader) {
    f.input.trend = nullptr;
    const Page bare = compose_page();
    EXPECT_EQ(text_at(bare, 2200, 1100), "Trending Analysis");
    f.input.trend = &table;
    for (int columns = 0; columns < 2; ++columns) {
        table.trend_graph_shown.fill(1);
        const Page page = compose_page();
        EXPECT_EQ(page.ops.size(), bare.ops.size()) << columns;
        EXPECT_EQ(text_at(page, 7000, 4500), "<none>");
        EXPECT_TRUE(circles(page).empty());
        add_column("3 Jan", 2020, {{e::fvc, 3.5}});
    }
}

}  // namespace
}  // namespace spiro::report
