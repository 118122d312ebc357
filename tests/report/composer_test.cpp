#include "report/composer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <tuple>

#include "display_list_queries.h"
#include "report/colours.h"
#include "report/page_model.h"
#include "report/text_fit.h"
#include "report_fixture.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "testing/analysis_fixture.h"

namespace spiro::report {
namespace {

constexpr int L = 700;
constexpr int R = 19800;

// The report fixture's five tests with 100 recorded samples each (a blow from sample 10 to 90), tests 4 and 5
// after the bronchodilator, the values of the fixture's predicted block, and a patient's texts.
class ComposerTest : public ::testing::Test, protected test::ReportFixture {
  protected:
    ComposerTest() {
        for (int k = 1; k <= 5; ++k) record_blow(k);
        session.test(4).post = 1;
        session.test(5).post = 1;
        session.device_serial = "SN-77";
        settings.doctor_first_name = "Ann";
        settings.doctor_last_name = "Doe";
        session.medication = "none taken";
        session.bronchodilator = 1;
        session.bronch_hours = 3;
        input.current_consultation = "/data/Smith Anna.spi";
        input.manual_report = "first line\r\nsecond line";
        input.patient_picture = std::make_shared<Picture>(Picture{{1, 2, 3}});
        input.logo_left = std::make_shared<Picture>(Picture{{4}});
        input.logo_right = std::make_shared<Picture>(Picture{{5}});
        interpretation = {"Normal spirometry", "line two", "", "", "", "response"};
    }

    void record_blow(int k) {
        testing::fixture::record(session, k, 100, [](int i) {
            return core::vol_flow_point{i >= 10 && i <= 90 ? double(i - 10) : 0.0,
                                        i >= 10 && i <= 90 ? -20.0 : 0.0};
        });
        core::test_record& t = session.test(k);
        if (t.curve_count < 1) t.curve_count = 1;
        core::curve& c = t.curve_at(1);
        c.start_index = 10;
        c.end_index = 90;
        c.peak = -20;
        if (t.best_exp_curve == 0 && t.best_ins_curve == 0) t.best_exp_curve = 1;
    }

    ReportDocument compose_fixture(core::TestType test_type = core::TestType::fvc) {
        input.test_type = test_type;
        return compose(input, ReportKind::consultation);
    }

    static std::vector<Rect> frames_of(const Page& page) {
        std::vector<Rect> rects;
        for (const auto& r : test::ops_of<RoundRectOp>(page)) rects.push_back(r.rect);
        return rects;
    }

    static bool has_text(const Page& page, const std::string& text) {
        const auto texts = test::texts_of(page);
        return std::any_of(texts.begin(), texts.end(), [&](const TextOp& t) { return t.text == text; });
    }

    static int lines_in(const Page& page, Colour colour) {
        int n = 0;
        for (const auto& line : test::ops_of<LineOp>(page)) n += line.pen.colour == colour ? 1 : 0;
        return n;
    }

    static int pictures_in(const Page& page, const Rect& box) {
        int n = 0;
        for (const auto& p : test::ops_of<PictureOp>(page)) n += p.rect == box ? 1 : 0;
        return n;
    }
};

// The page frames written out by hand: header box, FVC graph box, the two lower boxes, table box; the
// second page: header box, table box, second-page graph box (the order the composer draws them in); an SVC or
// MVV page: header box, the second layout's graph and table boxes.
const Rect kHeaderBox{700, 900, 19800, 3950};
const Rect kFvcGraph{700, 4100, 19800, 17000};
const Rect kLowerLeft{700, 17300, 8700, 21700};
const Rect kLowerRight{8800, 17300, 19800, 21700};
const Rect kTableBox{700, 21900, 19800, 27900};
const Rect kSecondGraph{700, 4100, 19800, 20000};
const Rect kSecondPageGraph{700, 4100, 19800, 20050};
const Rect kSecondTable{700, 20400, 19800, 27900};

TEST_F(ComposerTest, PagesAndTheirFramesFollowTheTestTypeAndTheSecondPageOption) {
    struct Case {
        std::int32_t test_type;
        std::int32_t second_page;
        std::vector<std::vector<Rect>> frames;
    };
    const std::vector<Case> cases = {
        {0, 0, {{kHeaderBox, kFvcGraph, kLowerLeft, kLowerRight, kTableBox}}},
        {0,
         1,
         {{kHeaderBox, kFvcGraph, kLowerLeft, kLowerRight, kTableBox},
          {kHeaderBox, kTableBox, kSecondPageGraph}}},
        {1, 0, {{kHeaderBox, kSecondGraph, kSecondTable}}},
        {2, 1, {{kHeaderBox, kSecondGraph, kSecondTable}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "test type " << c.test_type << ", second page " << c.second_page);
        settings.second_page = c.second_page;
        const ReportDocument report = compose_fixture(core::TestType{c.test_type});
        ASSERT_EQ(report.document.pages.size(), c.frames.size());
        for (std::size_t p = 0; p < c.frames.size(); ++p) {
            const auto frames = frames_of(report.document.pages[p]);
            // Other drawers may draw rounded rectangles later; the frames come first.
            ASSERT_GE(frames.size(), c.frames[p].size());
            EXPECT_EQ(std::vector<Rect>(frames.begin(), frames.begin() + c.frames[p].size()), c.frames[p]);
        }
        EXPECT_EQ(report.state.report_page_two, c.test_type != 0 || c.second_page == 1 ? 1 : 0);
        EXPECT_EQ(report.state.report_page_rect, (std::array<std::int32_t, 4>{0, 0, 21000, 29700}));
    }
}

TEST_F(ComposerTest, BandsStandOnTheFirstPageOnlyAndFootersOnEveryPageTheRedOneOnTheFvcPage) {
    settings.second_page = 1;
    for (const std::int32_t test_type : {0, 1}) {
        SCOPED_TRACE(test_type);
        const ReportDocument report = compose_fixture(core::TestType{test_type});
        const Page& first = report.document.pages.front();
        // $F0FFFF, $FFF0F0, $F0F0FF in blue-green-red order; from L+20 to R-30.
        const std::vector<FillRectOp> expected = {
            {{720, 22540, 19770, 24100}, {{255, 255, 240}, false}},
            {{720, 24100, 19770, 26050}, {{240, 240, 255}, false}},
            {{720, 26050, 19770, 27310}, {{255, 240, 240}, false}},
        };
        const auto fills = test::ops_of<FillRectOp>(first);
        ASSERT_GE(fills.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(fills[i].rect, expected[i].rect);
            EXPECT_EQ(fills[i].brush, expected[i].brush);
        }
        for (const Page& page : report.document.pages) {
            const auto path = test::texts_at(page, L + 100, 27370);
            ASSERT_EQ(path.size(), 1u);
            EXPECT_EQ(path[0].text, "/data/Smith Anna.spi");
            EXPECT_EQ(path[0].font.colour, kGray);
            EXPECT_EQ(path[0].font.size_pt, 6);
        }
        const auto serial = test::texts_at(first, L + 7400, 27570);
        if (test_type == 0) {
            ASSERT_EQ(serial.size(), 1u);
            EXPECT_EQ(serial[0].text, "Hardware serial: [SN-77] [Ann Doe]");
            EXPECT_EQ(serial[0].font.colour, kRed);
            const Page& second = report.document.pages.back();
            EXPECT_TRUE(test::texts_at(second, L + 7400, 27570).empty());
            EXPECT_TRUE(test::ops_of<FillRectOp>(second).empty() ||
                        test::ops_of<FillRectOp>(second).front().rect != expected[0].rect);
        } else {
            EXPECT_TRUE(serial.empty());
        }
    }
}

TEST_F(ComposerTest,
       CalibrationRunHasCurvesAndValuesButNoPatientSectionsWhileLowerCaseCalibrationIsAPatient) {
    const Rect photo{R - 1700, 1750, R - 100, 3900};
    input.gli_values = true;
    struct Case {
        std::string last_name;
        std::uint8_t patient_session;
        bool patient;
    };
    for (const Case& c :
         {Case{"Calibration", 1, false}, Case{"Smith", 0, false}, Case{"calibration", 1, true}}) {
        SCOPED_TRACE(c.last_name);
        session.last_name = c.last_name;
        input.report.report_patient_session = c.patient_session;
        const Page page = compose_fixture().document.pages.front();
        EXPECT_EQ(pictures_in(page, photo), c.patient ? 1 : 0);
        EXPECT_EQ(pictures_in(page, {7000, 820, 9700, 1820}), 1);  // the logos always
        EXPECT_EQ(has_text(page, "Adj"), c.patient);
        EXPECT_EQ(has_text(page, "Normal spirometry"), c.patient);
        EXPECT_TRUE(has_text(page, "GLI 2012 Regression Equations"));  // the block's labels on every page
        EXPECT_EQ(test::text_at(page, L + 8200, 17700), c.patient ? "first line" : "<none>");
        const auto fills = test::ops_of<FillRectOp>(page);
        EXPECT_EQ(std::any_of(fills.begin(), fills.end(),
                              [](const FillRectOp& f) { return f.brush.colour == kLime; }),
                  c.patient);  // the normal-range bars
        // Curves and measured values all the same: the best pre FVC 4.0 in the Pre column of row 1.
        EXPECT_GT(lines_in(page, kBlue), 0);
        EXPECT_EQ(test::text_at(page, L + 2500, 22520), "    4.00");
    }
}

TEST_F(ComposerTest, MonochromeDrawsCurvesGridAndLabelsBlack) {
    settings.monochrome = 1;
    settings.grid_colour = 3;  // a coloured grid outside monochrome
    session.channel_flag = 0;
    const Page page = compose_fixture().document.pages.front();
    EXPECT_EQ(lines_in(page, kBlue), 0);
    EXPECT_EQ(lines_in(page, kMaroon), 0);
    EXPECT_EQ(lines_in(page, kLime), 0);
    for (const auto& line : test::ops_of<LineOp>(page)) {
        EXPECT_TRUE(line.pen.colour == kBlack || line.pen.colour == kGray || line.pen.colour == kRed);
    }
}

// Every page's frames are black with a pen of 30, whatever the page before left in the pen: the second page
// is started after the post test's maroon curves. In monochrome no text is coloured: the footer's serial
// line too is black (this session has no tilt chart and no value beyond a bar's end, whose marks keep their
// colours); the path stays grey.
TEST_F(ComposerTest, FramesAreBlackOnEveryPageAndMonochromeLeavesNoColouredText) {
    settings.second_page = 1;
    session.channel_flag = 0;
    for (const std::uint8_t monochrome : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(monochrome));
        settings.monochrome = monochrome;
        const ReportDocument report = compose_fixture();
        ASSERT_EQ(report.document.pages.size(), 2u);
        for (std::size_t p = 0; p < 2; ++p) {
            SCOPED_TRACE(p + 1);
            const auto frames = test::ops_of<RoundRectOp>(report.document.pages[p]);
            ASSERT_GE(frames.size(), 3u);  // header, table and graph boxes on either page
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(frames[k].pen.colour, kBlack);
                EXPECT_EQ(frames[k].pen.width, 30);
            }
        }
        const auto serial = test::texts_at(report.document.pages[0], L + 7400, 27570);
        ASSERT_EQ(serial.size(), 1u);
        EXPECT_EQ(serial[0].font.colour, monochrome == 1 ? kBlack : kRed);
        if (monochrome == 0) continue;
        for (const Page& page : report.document.pages) {
            for (const TextOp& t : test::texts_of(page))
                EXPECT_TRUE(t.font.colour == kBlack || t.font.colour == kGray) << t.text;
        }
    }
}

TEST_F(ComposerTest, SessionWithoutTestsGetsFurnitureHeaderGridsAndLabelsButNoValueOrCurve) {
    core::ses empty;
    empty.last_name = "Smith";
    input.session = &empty;
    const Page page = compose_fixture().document.pages.front();
    for (const std::string label : {"Flow vs Volume", "Comparison", "Volume vs Time", "FVC", "L/s", "10"}) {
        EXPECT_TRUE(has_text(page, label)) << label;
    }
    EXPECT_GT(lines_in(page, kBlack), 100);
    EXPECT_EQ(lines_in(page, kBlue), 0);
    EXPECT_EQ(lines_in(page, kMaroon), 0);
    for (const int dx : {2500, 4500}) EXPECT_EQ(test::text_at(page, L + dx, 22520), "<none>");
    // No tile caption; the only "Pre" is the GLI block's row label, whose values stay empty.
    EXPECT_EQ(test::text_at(page, R - 2300, 4110), "<none>");
    const auto texts = test::texts_of(page);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const TextOp& t) { return t.text == "Pre"; }), 1);
    EXPECT_EQ(test::text_at(page, R - 6700, 8850), "Pre");
    EXPECT_EQ(test::text_at(page, R - 4700, 8850), "<none>");
}

TEST_F(ComposerTest, SevenTestsFillSevenTilesAndTestSixCaptionStandsHigher) {
    for (int k = 6; k <= 7; ++k) record_blow(k);
    session.test_count = 7;
    session.test(1).time_text = " 10:01:02   ";
    session.test(6).time_text = "10:06:00";
    const Page page = compose_fixture().document.pages.front();
    // Captions: tests 1-5 at R-2300 on rows 4110, 6170, ...; tests 6 and 7 at R-800 on 4000 and 6170.
    EXPECT_EQ(test::text_at(page, R - 2300, 4110), "Pre");
    EXPECT_EQ(test::text_at(page, R - 2300, 10510), "Post");  // test 4
    EXPECT_EQ(test::text_at(page, R - 800, 4000), "Pre");
    EXPECT_EQ(test::text_at(page, R - 800, 6170), "Pre");
    EXPECT_EQ(test::text_at(page, R - 800, 8340), "<none>");   // tile 8
    EXPECT_EQ(test::text_at(page, R - 800, 12680), "<none>");  // tile 10
    // Time texts, trimmed: test 1 at (R-2900, 5850), test 6 at (R-1400, 5850).
    EXPECT_EQ(test::text_at(page, R - 2900, 5850), "10:01:02");
    EXPECT_EQ(test::text_at(page, R - 1400, 5850), "10:06:00");
    // Tile numbers stay for every tile.
    EXPECT_EQ(test::text_at(page, R - 200, 8340), "8");
    EXPECT_EQ(test::text_at(page, R - 370, 12680), "10");
}

TEST_F(ComposerTest, TiltLabelsOnlyWithMotionChannels) {
    for (const std::uint8_t flag : {0, 60}) {
        session.channel_flag = flag;
        const Page page = compose_fixture().document.pages.front();
        EXPECT_EQ(test::text_at(page, L + 10100, 14500), flag == 60 ? "Accelerometer Data" : "<none>");
        EXPECT_EQ(test::text_at(page, L + 13700, 14750), flag == 60 ? "Forward" : "<none>");
        EXPECT_EQ(test::text_at(page, L + 2100, 14500), "Flow [L/s] vs Time [s]");
    }
}

TEST_F(ComposerTest, InterpretationBoxFollowsTheSettingAndTheBronchodilatorLineUsesTheSessionsIndex) {
    for (const std::int32_t off : {0, 1}) {
        settings.interpretation = off;
        const Page page = compose_fixture().document.pages.front();
        EXPECT_EQ(test::text_at(page, L + 8200, 19500), "Computer Interpretation");
        EXPECT_EQ(test::text_at(page, L + 8200, 19825), off ? "<none>" : "Normal spirometry");
        EXPECT_EQ(test::text_at(page, L + 8200, 19825 + 320), off ? "<none>" : "line two");
        EXPECT_EQ(test::text_at(page, L + 8200, 21300),
                  off ? "<none>" : "Bronchodilator: inhaled bronchodilator (4 hours) 3 hours ago");
        EXPECT_FALSE(has_text(page, "response"));  // line 6 is not printed
        // The manual-report box does not depend on the setting.
        EXPECT_EQ(test::text_at(page, L + 13000, 17400), "Medication: none taken");
        EXPECT_EQ(test::text_at(page, L + 8200, 17700 + 320), "second line");
        EXPECT_EQ(test::text_at(page, L + 14200, 18760), "Date:");
    }
    session.bronchodilator = 9;  // outside the list: the line keeps its words
    settings.interpretation = 0;
    EXPECT_EQ(test::text_at(compose_fixture().document.pages.front(), L + 8200, 21300),
              "Bronchodilator:  3 hours ago");
}

// The interpretation's longest lines stay inside their box (the lower-right frame, x 8800..19800 and down
// to 21700): smaller or wrapped, with every line printed.
TEST_F(ComposerTest, LongInterpretationLinesAreWrappedInsideTheirBox) {
    settings.interpretation = 0;
    interpretation = {"MODERATE Obstructive abnormality:(FEV1%<FEV1%LLN and FEV1<70% of predicted)",
                      "Interpretation as assessed by Spirometry, clinical assessment may differ",
                      "Air Trapping may be present:(FIVC/FVC>1.1)",
                      "Bronchodilator Response<12%: (requires FVC and/or FEV1 improve>=12% and>=200ml)",
                      "",
                      ""};
    const Page page = compose_fixture().document.pages.front();
    int lines = 0;
    for (const TextOp& t : test::texts_of(page)) {
        if (t.at.x != L + 8200 || t.at.y < 19825 || t.at.y > 21700) continue;
        SCOPED_TRACE(t.text);
        ++lines;
        EXPECT_LE(t.at.x + estimated_text_width(t.text, t.font.size_pt), kLowerRight.right - 100);
        EXPECT_LE(t.at.y + em_units(t.font.size_pt) * 1.25, kLowerRight.bottom);
    }
    EXPECT_GE(lines, 5);  // the four lines (at a smaller size or in pieces) and the bronchodilator line
}

TEST_F(ComposerTest, SvcPageHasOneRowUnderItsTestsAndMvvPageItsReference) {
    session.test_count = 3;
    norm.fvc_pred = 5.0;
    norm.mvv_pred = 120;
    session.test(1).best_exp_curve = 1;
    session.test(1).curve_at(1).fvc = 3.5;
    session.test(2).curve_at(1).fvc = 4.0;  // the fixture's pre test
    session.test(3).best_exp_curve = 0;     // a test without a best expiratory trial: empty column
    session.test(1).mvv = 110.5;
    session.test(2).mvv = 98;

    const Page svc = compose_fixture(core::TestType::svc).document.pages.front();
    EXPECT_EQ(test::text_at(svc, L + 100, 24520), "SVC");
    EXPECT_EQ(test::text_at(svc, L + 100, 24200), "No reference");
    EXPECT_EQ(test::text_at(svc, L + 1500, 24520), "    5.00");  // predicted FVC
    EXPECT_EQ(test::text_at(svc, L + 2500, 24520), "    3.50");  // test 1 at L+1500+1000
    EXPECT_EQ(test::text_at(svc, L + 3500, 24520), "    4.00");
    for (int k = 3; k <= 10; ++k) EXPECT_EQ(test::text_at(svc, L + 1500 + 1000 * k, 24520), "<none>") << k;
    EXPECT_EQ(test::text_at(svc, L + 17000, 24520), "  95.00");  // the FVC adjustment as stored, 95 %
    EXPECT_EQ(test::text_at(svc, L + 2800 + 9000, 24200), "10");
    EXPECT_FALSE(has_text(svc, "FEV1"));
    EXPECT_EQ(test::text_at(svc, L + 200, 20850), "Computer Interpretation");
    EXPECT_EQ(test::text_at(svc, L + 10100, 20850), "first line");
    EXPECT_FALSE(has_text(svc, "Normal spirometry"));

    const Page mvv = compose_fixture(core::TestType::mvv).document.pages.front();
    EXPECT_EQ(test::text_at(mvv, L + 100, 24520), "MVV");
    EXPECT_EQ(test::text_at(mvv, L + 100, 24200), "lindall");
    EXPECT_EQ(test::text_at(mvv, L + 1500, 24520), "120.00");
    EXPECT_EQ(test::text_at(mvv, L + 2500, 24520), "110.50");
    EXPECT_EQ(test::text_at(mvv, L + 3500, 24520), "  98.00");
    // MVV graphs run 60 s in both: "10" at L+300·10-150 on both axes.
    EXPECT_EQ(test::text_at(mvv, L + 2850, 12100), "10");
    EXPECT_EQ(test::text_at(mvv, L + 2850, 20100), "10");
}

// Each time graph's unit, "Volume (Litres)", stands in the column of its volume figures (L + 100), the
// highest of which lie at 12000 - 150 - 7000 = 4850 ("7") and 20000 - 150 - 7000 = 12850 ("140"): no
// figure's line runs into the unit's.
TEST_F(ComposerTest, TheTimeGraphsUnitsStandClearOfTheirVolumeFigures) {
    for (const core::TestType type : {core::TestType::mvv, core::TestType::svc}) {
        const Page page = compose_fixture(type).document.pages.front();
        EXPECT_EQ(test::text_at(page, L + 100, 4850), "7");
        EXPECT_EQ(test::text_at(page, L + 100, 12850), "140");
        std::vector<TextOp> units, figures;
        for (const TextOp& t : test::texts_of(page)) {
            if (t.text == "Volume (Litres)") units.push_back(t);
            if (t.at.x == L + 100 && !t.text.empty() && std::isdigit(static_cast<unsigned char>(t.text[0])))
                figures.push_back(t);
        }
        ASSERT_EQ(units.size(), 2u);
        ASSERT_GE(figures.size(), 16u);  // 0 to 7 and 0 to 140
        for (const TextOp& unit : units) {
            for (const TextOp& figure : figures)
                EXPECT_FALSE(test::overlap(test::text_box(unit), test::text_box(figure)))
                    << "\"" << figure.text << "\" at " << figure.at.y << " and the unit at " << unit.at.y;
        }
    }
}

TEST_F(ComposerTest, SecondFvcPagePrintsEachTestsColumnAndAdjustmentsAsStored) {
    settings.second_page = 1;
    const ReportDocument report = compose_fixture();
    ASSERT_EQ(report.document.pages.size(), 2u);
    const Page& first = report.document.pages[0];
    const Page& second = report.document.pages[1];
    const int row1 = 22200 + 320;
    // First page "Adj" column: 95 % as a factor (18150 from L); the second page the stored percent.
    EXPECT_EQ(test::text_at(first, L + 18150, row1), "    0.95");
    EXPECT_EQ(test::text_at(second, L + 17000, row1), "  95.00");
    EXPECT_EQ(test::text_at(second, L + 17000, 22200 + 2 * 320), "100.00");
    // FVC row: predicted 5.00, test 2's FVC 4.00 at L+1500+2000, test 4's 4.20 at L+5500; test 1 has no FVC.
    EXPECT_EQ(test::text_at(second, L + 1500, row1), "    5.00");
    EXPECT_EQ(test::text_at(second, L + 3500, row1), "    4.00");
    EXPECT_EQ(test::text_at(second, L + 5500, row1), "    4.20");
    // FIVC row from the tests' own best inspiratory trials: test 3's 3.80 at L+4500.
    EXPECT_EQ(test::text_at(second, L + 4500, 22200 + 2 * 320), "    3.80");
    EXPECT_EQ(test::text_at(second, L + 100, row1), "FVC");
    EXPECT_EQ(test::text_at(second, L + 100, 22200), "ERS93");
    EXPECT_EQ(test::text_at(second, L + 16600, 22200), "Pred_Adjust (%)");
    EXPECT_EQ(test::text_at(second, L + 14200, 20800), "Date");
}

TEST_F(ComposerTest, FourthInterpretationLineTakesTheFifthWhenEmpty) {
    predicted::InterpretationLines lines{"a", "b", "c", "", "e", "f"};
    move_fifth_line_up(lines);
    EXPECT_EQ(lines, (predicted::InterpretationLines{"a", "b", "c", "e", "", "f"}));
    predicted::InterpretationLines full{"a", "b", "c", "d", "e", "f"};
    move_fifth_line_up(full);
    EXPECT_EQ(full, (predicted::InterpretationLines{"a", "b", "c", "d", "e", "f"}));
}

// A patient whose values the GLI-2012 equations and the equation set can compute: 40 years, 175 cm, male.
void make_computable(core::ses& s) {
    s.sex = 0;
    s.height_cm = 175;
    s.weight_kg = 75;
    s.test_year = 2020;
    s.test_month = 6;
    s.test_day = 15;
    s.birth_year = 1980;
    s.birth_month = 6;
    s.birth_day = 15;
}

TEST_F(ComposerTest, EachCompositionHasItsOwnFramesAndValuesWhateverCameBefore) {
    make_computable(session);
    input.report.report_page_two = 1;  // left by an earlier print
    settings.second_page = 1;
    input.test_type = core::TestType::fvc;
    const ReportDocument two = compose_report(session, input, ReportKind::consultation);
    ASSERT_EQ(two.document.pages.size(), 2u);
    EXPECT_EQ(frames_of(two.document.pages[0])[1], kFvcGraph);
    EXPECT_TRUE(has_text(two.document.pages[0], "GLI 2012 Regression Equations"));

    input.report = two.state;
    input.test_type = core::TestType::svc;
    const ReportDocument svc = compose_report(session, input, ReportKind::consultation);
    ASSERT_EQ(svc.document.pages.size(), 1u);
    EXPECT_EQ(frames_of(svc.document.pages[0])[1], kSecondGraph);
    EXPECT_NE(frames_of(svc.document.pages[0])[2], kSecondPageGraph);

    // A calibration run composed next: one page, FVC frames, and no GLI values of the patient before it.
    input.report = svc.state;
    input.test_type = core::TestType::fvc;
    settings.second_page = 0;
    session.last_name = "Calibration";
    const ReportDocument one = compose_report(session, input, ReportKind::consultation);
    ASSERT_EQ(one.document.pages.size(), 1u);
    const auto frames = frames_of(one.document.pages[0]);
    EXPECT_EQ(std::vector<Rect>(frames.begin(), frames.begin() + 5),
              (std::vector<Rect>{kHeaderBox, kFvcGraph, kLowerLeft, kLowerRight, kTableBox}));
    EXPECT_EQ(test::text_at(one.document.pages[0], R - 6700, 8850), "Pre");  // the GLI block's labels
    EXPECT_EQ(test::text_at(one.document.pages[0], R - 4700, 8850), "<none>");
    EXPECT_EQ(one.state.report_page_two, 0);
}

// The GLI-2012 block as the report composes it from the session: its title, row labels and headings on
// every FVC page; values only for a patient whose best pre test GLI can place (a man of 40, 175 cm).
TEST_F(ComposerTest, TheGliBlockKeepsItsLabelsWhereGliGivesNoValues) {
    struct Case {
        const char* why;
        std::string last_name;
        std::int32_t birth_year;  // tested on 15 Jun 2020
        std::int32_t best_pre_test;
        bool values;
    };
    const std::vector<Case> cases = {
        {"a patient of 40", "Smith", 1980, 2, true},
        {"a calibration run", "Calibration", 1980, 2, false},
        {"a patient of 100, past the table's 95 years", "Smith", 1920, 2, false},
        {"no best pre test", "Smith", 1980, 0, false},
    };
    const std::vector<std::tuple<int, int, std::string>> labels = {
        {R - 6750, 8150, "GLI 2012 Regression Equations"},
        {R - 6700, 8850, "Pre"},
        {R - 6700, 10600, "ZSc Post"},
        {R - 5800, 8500, "FEV1/FVC"},
        {R - 4700, 8500, "FEV1"},
        {R - 3900, 8500, "FVC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        make_computable(session);
        session.last_name = c.last_name;
        session.birth_year = c.birth_year;
        session.age = 2020 - c.birth_year;
        session.best_pre_test = c.best_pre_test;
        input.test_type = core::TestType::fvc;
        const Page page = compose_report(session, input, ReportKind::consultation).document.pages.front();
        for (const auto& [x, y, text] : labels) EXPECT_EQ(test::text_at(page, x, y), text) << x << "," << y;
        // The measured pre FEV1 and FVC in the Pre row.
        EXPECT_EQ(test::text_at(page, R - 4700, 8850) != "<none>", c.values);
        EXPECT_EQ(test::text_at(page, R - 3900, 8850) != "<none>", c.values);
    }
}

TEST_F(ComposerTest, PatientValuesAreRecomputedForTheReportAndNotForACalibrationRun) {
    make_computable(session);
    session.reference = "ERS93";
    const ReportValues patient =
        compute_report_values(session, settings, texts, input.report, core::TestType::fvc);
    EXPECT_GT(patient.norm.fvc_pred, 0);
    EXPECT_TRUE(patient.gli_computed);
    EXPECT_FALSE(patient.interpretation[0].empty());

    session.best_pre_test = 0;
    const ReportValues no_pre =
        compute_report_values(session, settings, texts, input.report, core::TestType::fvc);
    EXPECT_FALSE(no_pre.gli_computed);
    EXPECT_TRUE(no_pre.interpretation[0].empty());

    session.best_pre_test = 2;
    session.last_name = "Calthreestroke";
    const ReportValues calibration =
        compute_report_values(session, settings, texts, input.report, core::TestType::fvc);
    EXPECT_EQ(calibration.norm.fvc_pred, 0);
    EXPECT_FALSE(calibration.gli_computed);
}

// Without a photo (the patient window's portrait shows "No Photo") the report prints the portrait's No-Photo
// picture where the photo goes, on every page that has the photo: the portrait's 120 x 180 pixels fitted
// into the photo box (R-1700, 1750)-(R-100, 3900) of 1600 x 2150 units. By hand: scale = min(1600 / 120,
// 2150 / 180) = 11.944; width 120 x 11.944 = 1433, height 2150, centred: left = R-1700 + (1600 - 1433) / 2
// = R-1617. The text at (20, 40) pixels: 1433 / 120 = 11.942 units a pixel, so (R-1617 + 238, 1750 + 477),
// in a 12-pixel font: 12 x 11.942 x 72 / 2540 = 4.06, 4 points.
TEST_F(ComposerTest, WithoutAPhotoThePatientReportPrintsTheNoPhotoPicture) {
    const Rect photo{R - 1700, 1750, R - 100, 3900};
    const Rect face{R - 1617, 1750, R - 1617 + 1433, 3900};
    settings.second_page = 1;
    const ReportDocument with_photo = compose_fixture();
    input.patient_picture = nullptr;
    texts.txt_no_photo = "Kein Foto";
    const ReportDocument without = compose_fixture();
    ASSERT_EQ(without.document.pages.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const Page& page = without.document.pages[p];
        EXPECT_EQ(pictures_in(page, photo), 0);
        const auto fills = test::ops_of<FillRectOp>(page);
        EXPECT_EQ(std::count_if(fills.begin(), fills.end(),
                                [&](const FillRectOp& f) {
                                    return f.rect == face && f.brush.colour == Colour{0xF0, 0xF0, 0xF0};
                                }),
                  1);
        const auto text = test::texts_at(page, R - 1617 + 238, 1750 + 477);
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].text, "Kein Foto");
        EXPECT_EQ(text[0].font.size_pt, 4);
        EXPECT_EQ(text[0].font.colour, (Colour{0, 0, 0}));
        EXPECT_TRUE(text[0].brush.hollow);  // no cell filled behind the text
        // The picture's fill, its four frame lines and its text replace the photo's one operation; what is
        // drawn after it keeps the pen, brush and font it had.
        const Page& photo_page = with_photo.document.pages[p];
        ASSERT_EQ(page.ops.size(), photo_page.ops.size() + 5);
        const auto after = [](const Page& pg, std::size_t from) {
            std::vector<TextOp> texts;
            for (std::size_t i = from; i < pg.ops.size(); ++i)
                if (const auto* t = std::get_if<TextOp>(&pg.ops[i])) texts.push_back(*t);
            return texts;
        };
        const std::vector<TextOp> later = after(page, 0), later_with_photo = after(photo_page, 0);
        ASSERT_EQ(later.size(), later_with_photo.size() + 1);
        std::size_t j = 0;
        for (const TextOp& t : later) {
            if (t.text == "Kein Foto") continue;
            EXPECT_EQ(t.font, later_with_photo[j].font) << t.text;
            EXPECT_EQ(t.brush, later_with_photo[j].brush) << t.text;
            ++j;
        }
    }
    // A calibration run's report has neither photo nor No-Photo picture.
    session.last_name = "Calibration";
    const Page calibration = compose_fixture().document.pages.front();
    EXPECT_TRUE(test::texts_at(calibration, R - 1617 + 238, 1750 + 477).empty());
    EXPECT_EQ(pictures_in(calibration, photo), 0);
}

TEST_F(ComposerTest, BatchDocumentShowsEachConsultationsOwnManualReportPhotoAndPath) {
    test::ReportFixture other_fixture;
    core::ses& other = other_fixture.session;
    other.last_name = "Jones";
    other.test_count = 0;
    ReportInput second = input;
    second.session = &other;
    second.manual_report = "Jones report";
    second.patient_picture = std::make_shared<Picture>(Picture{{9, 9}});
    second.current_consultation = "/data/Jones.spi";

    ReportDocument batch;
    input.report.report_from_list = 1;
    input.report.report_built = 1;        // the batch's first consultation starts the document
    batch.document.pages.emplace_back();  // pages of an earlier batch are dropped
    compose_into(batch, input, ReportKind::consultation);
    EXPECT_EQ(batch.state.report_built, 0);
    second.report = batch.state;
    compose_into(batch, second, ReportKind::consultation);

    ASSERT_EQ(batch.document.pages.size(), 2u);
    const Rect photo{R - 1700, 1750, R - 100, 3900};
    const std::vector<std::tuple<std::string, std::string, std::uint8_t>> expected = {
        {"first line", "/data/Smith Anna.spi", 1}, {"Jones report", "/data/Jones.spi", 9}};
    for (std::size_t p = 0; p < 2; ++p) {
        const Page& page = batch.document.pages[p];
        EXPECT_EQ(test::text_at(page, L + 8200, 17700), std::get<0>(expected[p]));
        EXPECT_EQ(test::text_at(page, L + 100, 27370), std::get<1>(expected[p]));
        const auto pictures = test::ops_of<PictureOp>(page);
        const auto it = std::find_if(pictures.begin(), pictures.end(),
                                     [&](const PictureOp& o) { return o.rect == photo; });
        ASSERT_NE(it, pictures.end());
        EXPECT_EQ(it->picture->bytes.front(), std::get<2>(expected[p]));
        EXPECT_EQ(it->fit, kPhotoFit);
    }
}

TEST(ReportPictureFile, OnlyANonEmptyRegularFileIsRead) {
    test::TempFolder folder;
    test::write_file_bytes(folder / "logo.png", {0x89, 'P', 'N', 'G'});
    const auto logo = read_picture_file(folder / "logo.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->bytes.size(), 4u);
    test::write_file_bytes(folder / "empty.png", {});
    EXPECT_FALSE(read_picture_file(folder / "empty.png"));
    for (const test::NotAFile kind : test::kNotAFile) {
        SCOPED_TRACE(test::describe(kind));
        const auto file = folder / (std::string("x") + std::to_string(static_cast<int>(kind)));
        test::put_not_a_file(file, kind);
        EXPECT_FALSE(read_picture_file(file));  // at once: a FIFO blocked the plain open
    }
}

}  // namespace
}  // namespace spiro::report
