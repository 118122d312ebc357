#include "report/quality_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "display_list_queries.h"
#include "report/colours.h"
#include "report/page_model.h"
#include "report_fixture.h"

namespace spiro::report::quality_box_test {
namespace {

using test::text_at;
constexpr int L = 700;
constexpr int R = 19800;

class QualityBoxTest : public ::testing::Test, protected test::ReportFixture {
  protected:
    QualityBoxTest() {
        for (int number : {2, 4}) {
            core::curve& c = session.test(number).curve_at(1);
            c.fet = number == 2 ? 6.5 : 7.0;
            c.exp_time = 7.25;
            c.bev_percent = 2.5;
            c.bev = 0.1;
            c.time_to_peak = 0.08;
            c.end_volume_change = 0.0125;
            c.end_window = 331;
            c.slope_x = 20;
            c.slope_y = 3;
            c.slope_angle = 0;
        }
        session.test(4).post = 1;
        session.rep_fvc_pre_max = 4.25;
        session.rep_fvc_pre_second = 4.10;
        session.rep_fev1_pre_max = 3.3;
        session.rep_fev1_pre_second = 3.2;
        session.rep_fvc_post_max = 4.4;
        session.rep_fvc_post_second = 4.2;
        session.rep_fev1_post_max = 3.5;
        session.rep_fev1_post_second = 3.45;
    }

    Page draw_both() {
        Document document;
        Canvas canvas(document);
        draw_quality_box(canvas, input, kA4PageBounds, 2, 1, kBlue);
        draw_quality_box(canvas, input, kA4PageBounds, 4, 1, kMaroon);
        return document.pages.front();
    }
};

TEST_F(QualityBoxTest, PreAndPostCallsFillTheirColumnsUnderOneSetOfHeadings) {
    const Page page = draw_both();
    const std::vector<std::tuple<int, int, std::string>> cells = {
        {L + 4100, 18850, " 6.50"},   {L + 5400, 18850, " 7.00"},   {L + 4100, 19200, " 7.25"},
        {L + 4100, 19550, " 2.50"},   {L + 4100, 19900, " 0.10"},   {L + 4100, 20250, " 0.08"},
        {L + 4100, 20600, " 0.0125"}, {L + 5400, 20600, " 0.0125"}, {L + 6450, 19200, "<none>"},
    };
    for (const auto& [x, y, text] : cells) EXPECT_EQ(text_at(page, x, y), text) << x << "," << y;
    // Headings and labels are written by both calls at the same places.
    const std::vector<std::tuple<int, int, std::string>> twice = {
        {L + 2500, 18500, "[80ms Slope]"}, {L + 4500, 18500, "Pre"},         {L + 5500, 18500, "Post"},
        {L + 6500, 18500, "Optimal"},      {L + 100, 17500, "Extrap-Slope"}, {L + 2500, 18850, "Fet100%"},
        {L + 2500, 19200, "Totalt(s)"},    {L + 2500, 19550, "ExtrapV(%)"},  {L + 2500, 19900, "ExtrapV(l)"},
        {L + 2500, 20250, "Peakt(s)"},     {L + 2500, 20600, "End"},         {L + 6450, 18850, ">6.00"},
        {L + 6450, 20600, "<0.025"},
    };
    for (const auto& [x, y, text] : twice) {
        const auto found = test::texts_at(page, x, y);
        ASSERT_EQ(found.size(), 2u) << text;
        EXPECT_EQ(found[0].text, text);
    }
    // Two-best lines: 4.25 - 4.10 is 0.15 (printed as the decimal difference, not as 0.1499999...).
    EXPECT_EQ(text_at(page, L + 10100, 4600), "<several>");
    const auto pre_fvc = test::texts_at(page, L + 10100, 4600);
    EXPECT_EQ(pre_fvc[0].text, "Pre FVC (2 Best)");
    EXPECT_EQ(test::texts_at(page, L + 12300, 4600)[0].text, ":  0.15");
    EXPECT_EQ(test::texts_at(page, L + 10100, 5650)[0].text, "Post Fev1 (2 Best)");
    EXPECT_EQ(test::texts_at(page, L + 12300, 5650)[0].text, ":  0.05");
}

// One pre test and no post test: the two-best lines keep their labels and print no figure, where they
// printed the pre test's own FVC (4.25 - 0) and ": 0.00" for the post series.
TEST_F(QualityBoxTest, TwoBestLinesNeedTwoTestsOfTheirSeries) {
    session.rep_fvc_pre_second = 0;
    session.rep_fev1_pre_second = 0;
    session.rep_fvc_post_max = session.rep_fvc_post_second = 0;
    session.rep_fev1_post_max = session.rep_fev1_post_second = 0;
    Document document;
    Canvas canvas(document);
    draw_quality_box(canvas, input, kA4PageBounds, 2, 1, kBlue);
    const Page& page = canvas.page();
    for (int y : {4600, 4950, 5300, 5650}) {
        EXPECT_NE(text_at(page, L + 10100, y), "<none>") << y;
        EXPECT_EQ(text_at(page, L + 12300, y), "<none>") << y;
    }
}

TEST_F(QualityBoxTest, EndWindowOfOneSecondOrLessAndTheFev6ModeLines) {
    session.test(2).curve_at(1).end_window = 330;
    settings.spiro_mode = 100;
    Document document;
    Canvas canvas(document);
    draw_quality_box(canvas, input, kA4PageBounds, 2, 1, kBlue);
    const Page& page = canvas.page();
    EXPECT_EQ(text_at(page, L + 2500, 20600), "End (<1)");
    EXPECT_EQ(text_at(page, L + 10100, 4600), "Pre Fev1 (2 Best)");
    EXPECT_EQ(text_at(page, L + 10100, 4950), "Post Fev1 (2 Best)");
    EXPECT_EQ(text_at(page, L + 10100, 5300), "<none>");
    for (const auto& t : test::texts_of(page)) EXPECT_EQ(t.text.find("FVC"), std::string::npos) << t.text;
}

TEST_F(QualityBoxTest, BackExtrapolationLineAndLevel) {
    Document document;
    Canvas canvas(document);
    draw_quality_box(canvas, input, kA4PageBounds, 2, 1, kBlue);
    const auto lines = test::ops_of<LineOp>(canvas.page());
    ASSERT_EQ(lines.size(), 2u);
    // Level: 21300 - ⌊500 × 0.1⌉ = 21250, from L to L + 1500.
    EXPECT_EQ(lines[0].from, (Point{L, 21250}));
    EXPECT_EQ(lines[0].to, (Point{L + 1500, 21250}));
    // Angle 0: from (2.95 × 20, 16.5 × 3) = (59, 49.5) to (2.95 × 220, 49.5) = (649, 49.5); ⌊49.5⌉ = 50.
    EXPECT_EQ(lines[1].from, (Point{L + 59, 21250}));
    EXPECT_EQ(lines[1].to, (Point{L + 649, 21250}));
    EXPECT_EQ(lines[1].pen.colour, kBlue);
    EXPECT_EQ(lines[1].pen.width, 10);
}

class CalibrationBoxTest : public QualityBoxTest {
  protected:
    Page draw() {
        Document document;
        Canvas canvas(document);
        draw_calibration_box(canvas, input, kA4PageBounds);
        return document.pages.front();
    }
    std::vector<LineOp> lines_from(const Page& page, int first_x) {
        std::vector<LineOp> found;
        for (const auto& line : test::ops_of<LineOp>(page)) {
            if (line.from.x >= first_x && line.from.x != R - 3000) found.push_back(line);
        }
        return found;
    }
};

TEST_F(CalibrationBoxTest, CurvesStopAboveTwentyLitresPerSecondOrBelowTheAxis) {
    // Expiratory 0.05 x L/s: 20 L/s is passed at count 401 (20.05), which is still drawn.
    session.exp_coef = {0.05, 0, 0, 0, 0, 0, 0, 0};
    // Inspiratory 0.01 x: at most 5 L/s, drawn over all 500 counts.
    session.ins_coef = {0.01, 0, 0, 0, 0, 0, 0, 0};
    const Page page = draw();
    const auto lines = test::ops_of<LineOp>(page);
    ASSERT_EQ(lines.size(), 1u + 401u + 500u);
    EXPECT_EQ(lines[0].from, (Point{R - 3000, 16000}));
    EXPECT_EQ(lines[0].to, (Point{R - 400, 16000}));
    EXPECT_EQ(lines[1].from, (Point{R - 2995, 16000 - 2}));            // trunc(50 × 0.05)
    EXPECT_EQ(lines[401].to, (Point{R - 3000 + 2005, 16000 - 1002}));  // trunc(50 × 20.05)
    EXPECT_EQ(lines[402].from, (Point{R - 2995, 16000}));              // trunc(50 × 0.01) = 0
    EXPECT_EQ(lines.back().to, (Point{R - 3000 + 2500, 16000 + 250}));

    // An expiratory polynomial below 0.02 L/s at count 1 draws no expiratory curve.
    session.exp_coef = {0.019, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(test::ops_of<LineOp>(draw()).size(), 1u + 500u);
}

TEST_F(CalibrationBoxTest, CoefficientsInTheGeneralFormatAndTheConditions) {
    session.exp_coef = {0.011, 1.5e-5, -2.25e-8, 3.125e-11, -4.5e-14, 0, 0, 0};
    session.ins_coef = {0.012, 2.5e-5, -3.25e-8, 4.125e-11, -5.5e-14, 0, 0, 0};
    session.cal_pressure = 755;
    session.cal_temp = 21;
    session.cal_humidity = 40;
    const Page page = draw();
    const std::vector<std::tuple<int, int, std::string>> cells = {
        {R - 2900, 14900, "Calibration Polynomial"},
        {R - 1300, 15800, "Expiratory"},
        {R - 1300, 16000, "Inspiratory"},
        {R - 2950, 15500, "F"},
        {R - 300, 15800, "p"},
        {R - 2800, 15100, "0.011"},
        {R - 2800, 15250, "0.000015"},
        {R - 2800, 15400, "-2.25E-8"},
        {R - 2800, 15550, "3.125E-11"},
        {R - 2800, 15700, "-4.5E-14"},
        {R - 2800, 16100, "0.012"},
        {R - 2800, 16700, "-5.5E-14"},
        {R - 1100, 16400, "P 755 mmHG"},
        {R - 1100, 16550, "T 21 C"},
        {R - 1100, 16700, "H 40 %"},
    };
    for (const auto& [x, y, text] : cells) EXPECT_EQ(text_at(page, x, y), text) << x << "," << y;
    // Long coefficients are written to six significant digits, so that they end well before the labels
    // at R - 1300 and the conditions at R - 1100.
    session.exp_coef = {0.0869386968993895, -0.000482424567890123, 2.42155393340212E-11, 0, 0, 0, 0, 0};
    const Page rounded = draw();
    EXPECT_EQ(text_at(rounded, R - 2800, 15100), "0.0869387");
    EXPECT_EQ(text_at(rounded, R - 2800, 15250), "-0.000482425");
    EXPECT_EQ(text_at(rounded, R - 2800, 15400), "2.42155E-11");
    const auto coefficient = test::texts_at(page, R - 2800, 15100);
    EXPECT_EQ(coefficient[0].font.colour, kGray);
    EXPECT_EQ(coefficient[0].font.size_pt, 5);
    EXPECT_TRUE(test::texts_at(page, R - 2900, 14900)[0].font.bold);
}

// The polynomials of the program's default calibration: both curves climb away from the axis through the
// coefficients' rows at the left of the box, and the inspiratory one passes the conditions' rows at the
// right. The coefficients still stand in one column at R - 2800 and the conditions in theirs at R - 1100,
// each row at its own y; every text a curve passes through lies on a white band (its line and 25 round it)
// filled after the curves and before any text, so the curve runs under it; and no text runs into another.
TEST_F(CalibrationBoxTest, CoefficientsInOneColumnOverTheCurvesAndClearOfTheConditions) {
    session.exp_coef = {0.0869387, -0.000482494, 3.9702E-6, -1.65704E-8, 2.42155E-11, 0, 0, 0};
    session.ins_coef = {0.0754009, -0.000255244, 4.54742E-7, 0, 0, 0, 0, 0};
    session.cal_pressure = 760;
    session.cal_temp = 22;
    session.cal_humidity = 40;
    const Page page = draw();

    // R - 2800 = 17000; rows 15100 + 150 k and 16100 + 150 k; the conditions at R - 1100 = 18700.
    const std::vector<std::tuple<int, int, std::string>> cells = {
        {17000, 15100, "0.0869387"},
        {17000, 15250, "-0.000482494"},
        {17000, 15400, "3.9702E-6"},
        {17000, 15550, "-1.65704E-8"},
        {17000, 15700, "2.42155E-11"},
        {17000, 16100, "0.0754009"},
        {17000, 16250, "-0.000255244"},
        {17000, 16400, "4.54742E-7"},
        {17000, 16550, "0"},
        {17000, 16700, "0"},
        {18700, 16400, "P 760 mmHG"},
        {18700, 16550, "T 22 C"},
        {18700, 16700, "H 40 %"},
    };
    for (const auto& [x, y, text] : cells) EXPECT_EQ(text_at(page, x, y), text) << x << "," << y;

    // Where each kind of operation lies in the list: the curves, then the white bands, then the texts.
    std::vector<Rect> curves, bands;
    std::size_t last_curve = 0, first_band = page.ops.size(), last_band = 0,
                first_grey_text = page.ops.size();
    for (std::size_t k = 0; k < page.ops.size(); ++k) {
        if (const auto* line = std::get_if<LineOp>(&page.ops[k])) {
            if (line->from.y == 16000 && line->to.y == 16000) continue;  // the axis
            curves.push_back(test::line_box(*line));
            last_curve = k;
        } else if (const auto* fill = std::get_if<FillRectOp>(&page.ops[k])) {
            if (fill->brush.hollow || fill->brush.colour != kWhite) continue;
            bands.push_back(fill->rect);
            first_band = std::min(first_band, k);
            last_band = k;
        } else if (const auto* text = std::get_if<TextOp>(&page.ops[k])) {
            if (text->font.colour == kGray) first_grey_text = std::min(first_grey_text, k);
        }
    }
    ASSERT_GT(curves.size(), 100u);
    ASSERT_FALSE(bands.empty());
    EXPECT_GT(first_band, last_curve);
    EXPECT_LT(last_band, first_grey_text);

    const auto texts = test::texts_of(page);
    int crossed_texts = 0;
    for (const TextOp& t : texts) {
        if (t.font.colour != kGray) continue;
        SCOPED_TRACE(t.text);
        const Rect box = test::text_box(t);
        const bool crossed =
            std::any_of(curves.begin(), curves.end(), [&](const Rect& c) { return test::overlap(box, c); });
        if (crossed) {
            ++crossed_texts;
            // The band covers the text's line and a margin of 25 round it.
            EXPECT_TRUE(std::any_of(bands.begin(), bands.end(), [&](const Rect& w) {
                return w.left == t.at.x - 25 && w.top == t.at.y - 25 && w.bottom >= box.bottom + 25 - 1 &&
                       w.right >= box.right + 25 - 2;
            }));
        }
        // No grey text runs into another text of the box: compared row band to row band (150 high).
        const Rect band{box.left, box.top, box.right, box.top + 150};
        for (const TextOp& other : texts) {
            if (&other == &t) continue;
            const Rect o = test::text_box(other);
            EXPECT_FALSE(test::overlap(band, Rect{o.left, o.top, o.right, o.top + 150})) << other.text;
        }
    }
    // The expiratory curve crosses the lower expiratory rows, the inspiratory one the upper inspiratory rows.
    EXPECT_GE(crossed_texts, 4);
}

}  // namespace
}  // namespace spiro::report::quality_box_test
