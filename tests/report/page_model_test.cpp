/*
 * Tests of the report page geometry and its helpers: the A4 working rectangle and table rows,
 * which rounded frames a page gets, when a session counts as a patient report, which trial
 * supplies each parameter, font and colour lookup, rounding, region origins and picture fitting.
 * Most checks call a function and compare its result with fixed numbers. draw_page_frames is the
 * one that draws, into a Document through a Canvas.
 */
#include "report/page_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_list_queries.h"
#include "report/canvas.h"
#include "report/colours.h"
#include "report/graph_geometry.h"

namespace spiro::report {
namespace {

// The working rectangle is the A4 bounds inset to x 700..19800 and y 700..28400. Table row k lies
// at 22200 + k times the row height, which is 320 in a default ReportState, so row 3 is at 23160.
TEST(ReportPageModel, WorkingRectangleAndRowsOfTheA4Page) {
    EXPECT_EQ(working_rect(kA4PageBounds), (Rect{700, 700, 19800, 28400}));
    ReportState state;
    EXPECT_EQ(table_row_y(0, state.report_row_height), 22200);
    EXPECT_EQ(table_row_y(3, state.report_row_height), 22200 + 3 * 320);
}

// A frame list depends on two things: whether a second page is in force, and the test type. Frames
// are compared as ordered vectors, so their drawing order is part of the result.
TEST(ReportPageModel, PageFramesFollowTheStateWhenThePageStarts) {
    const Rect header{700, 900, 19800, 3950};
    const Rect graph{700, 4100, 19800, 17000};
    const Rect lower_left{700, 17300, 8700, 21700};
    const Rect lower_right{8800, 17300, 19800, 21700};
    const Rect table{700, 21900, 19800, 27900};
    const Rect graph_second_layout{700, 4100, 19800, 20000};
    const Rect graph_second_page{700, 4100, 19800, 20050};
    const Rect table_second_layout{700, 20400, 19800, 27900};
    struct Case {
        std::uint8_t page_two;
        std::int32_t test_type;
        std::vector<Rect> frames;
    };
    const Case cases[] = {
        {0, 0, {header, graph, lower_left, lower_right, table}},  // FVC page
        {1, 0, {header, table, graph_second_page}},               // second page of an FVC report
        {0, 1, {header, graph_second_layout, table_second_layout}},
        {0, 2, {header, graph_second_layout, table_second_layout}},
        // An SVC report composed right after an FVC report with a second page gets both graph boxes.
        {1, 1, {header, graph_second_layout, graph_second_page, table_second_layout}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page_frames(kA4PageBounds, c.page_two, core::TestType{c.test_type}), c.frames)
            << int(c.page_two) << " " << c.test_type;
    }

    // The FVC page draws its five frames as hollow rounded rectangles, each with radius 250 and
    // pen width 30.
    Document document;
    Canvas canvas(document);
    draw_page_frames(canvas, kA4PageBounds, 0, core::TestType::fvc);
    const auto drawn = test::ops_of<RoundRectOp>(canvas.page());
    ASSERT_EQ(drawn.size(), 5u);
    for (const auto& frame : drawn) {
        EXPECT_EQ(frame.radius_x, 250);
        EXPECT_EQ(frame.radius_y, 250);
        EXPECT_EQ(frame.pen.width, 30);
        EXPECT_TRUE(frame.brush.hollow);
    }
}

// A session with report_patient_session 0 is never a patient report. Otherwise only an exact,
// case-sensitive match of the whole last name with one of four pseudo names makes it a calibration
// run.
TEST(ReportPageModel, PatientReportUnlessACalibrationRunsPseudoNameMatchesExactly) {
    struct Case {
        std::uint8_t patient_session;
        std::string last_name;
        bool patient;
    };
    const Case cases[] = {
        {1, "Smith", true},
        {0, "Smith", false},  // a calibration run was loaded
        {1, "Calibration", false},
        {1, "Calthreestroke", false},
        {1, "Calthreestrokeexp", false},
        {1, "Calthreestrokeins", false},
        {1, "calibration", true},  // case-sensitive
        {1, "calthreestroke", true},
        {1, "calthreestrokeexp", true},
        {1, "CALTHREESTROKEINS", true},
        {1, "Calibration ", true},  // whole-text comparison
        {1, "Calthree", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_patient_report(c.patient_session, c.last_name), c.patient) << c.last_name;
    }
}

// The test sets up two tests. Test 2's best expiratory trial is curve 3, and test 5's best
// inspiratory trial is curve 2. The other curves hold values that must not be read.
TEST(ReportPageModel, ExpiratoryValuesFromTheBestTestInspiratoryFromTheBestInspiratoryTest) {
    core::ses session;
    core::test_record& exp_test = session.test(2);
    exp_test.curve_at(3).fvc = 4.25;
    exp_test.curve_at(3).pef = 9.5;
    exp_test.curve_at(4).fivc = 1.0;  // an inspiratory trial of the expiratory test: not read
    exp_test.curve_count = 4;
    exp_test.best_exp_curve = 3;
    exp_test.best_ins_curve = 4;
    core::test_record& ins_test = session.test(5);
    ins_test.curve_at(2).fivc = 3.75;
    ins_test.curve_at(2).pif = 6.5;
    ins_test.curve_at(1).fvc = 2.0;
    ins_test.curve_count = 2;
    ins_test.best_exp_curve = 1;
    ins_test.best_ins_curve = 2;

    // -1.0 stands for "no trial" and differs from every value set above, so a null trial cannot
    // pass as a value.
    auto value = [&](ReportParameter p) {
        const core::curve* trial = parameter_trial(session, p, 2, 5);
        return trial ? parameter_value(*trial, p) : -1.0;
    };
    EXPECT_EQ(value(ReportParameter::fvc), 4.25);
    EXPECT_EQ(value(ReportParameter::pef), 9.5);
    EXPECT_EQ(value(ReportParameter::fivc), 3.75);
    EXPECT_EQ(value(ReportParameter::pif), 6.5);

    EXPECT_EQ(parameter_trial(session, ReportParameter::fvc, 0, 5), nullptr);    // no best test
    EXPECT_EQ(parameter_trial(session, ReportParameter::fivc, 2, 11), nullptr);  // outside 1..10
    EXPECT_EQ(parameter_trial(session, ReportParameter::fvc, 3, 5), nullptr);    // a test without trials
}

// The font name comes from the state, and the printed size is looked up in report_font_size, not
// taken from the request.
TEST(ReportPageModel, ReportFontsComeFromTheSizeTable) {
    ReportState state;
    state.report_font_name = "Arial";
    const Font font = report_font(state, 9, true, kNavy);
    EXPECT_EQ(font.name, "Arial");
    EXPECT_EQ(font.size_pt, 9);
    EXPECT_TRUE(font.bold);
    state.report_font_size[7] = 10;  // the entry of 9 points
    EXPECT_EQ(report_font(state, 9, false, kBlack).size_pt, 10);
}

TEST(ReportColours, PlatformValuesGridColoursAndMonochrome) {
    // colour_from_bgr reads the packed value with blue in the high byte and red in the low byte:
    // 0xFF0000 gives blue and 0x000080 gives red 128.
    EXPECT_EQ(colour_from_bgr(0xFF0000), kBlue);
    EXPECT_EQ(colour_from_bgr(0x000080), kMaroon);
    EXPECT_EQ(colour_from_bgr(0xF0FFFF), (Colour{255, 255, 240}));  // pale yellow band
    EXPECT_EQ(colour_from_bgr(0xFFF0F0), (Colour{240, 240, 255}));  // pale blue band

    struct Case {
        std::int32_t index;
        Colour colour;
    };
    // Indices 0 to 19 select table colours, and any index outside that range, such as 20 or -1,
    // gives black.
    const Case cases[] = {
        {0, {0, 0, 0}},        {1, {128, 0, 0}},      {7, {128, 128, 128}},  {12, {0, 0, 255}},
        {15, {255, 255, 255}}, {16, {192, 220, 192}}, {17, {166, 202, 240}}, {18, {255, 251, 240}},
        {19, {160, 160, 164}}, {20, {0, 0, 0}},       {-1, {0, 0, 0}},
    };
    core::sett settings;
    for (const auto& c : cases) {
        settings.grid_colour = c.index;
        settings.monochrome = 0;
        EXPECT_EQ(grid_colour(settings), c.colour) << c.index;
        settings.monochrome = 1;
        EXPECT_EQ(grid_colour(settings), kBlack) << c.index;
    }
    // The first argument true gives maroon instead of blue, and a second argument of 1 gives
    // black.
    EXPECT_EQ(test_colour(false, 0), kBlue);
    EXPECT_EQ(test_colour(true, 0), kMaroon);
    EXPECT_EQ(test_colour(true, 1), kBlack);
}

TEST(ReportGraphGeometry, RoundingOriginsAndTiles) {
    // round_half_up is floor(x + 0.5), so -2.5 gives -2 while -2.6 gives -3.
    EXPECT_EQ(round_half_up(2.5), 3);
    EXPECT_EQ(round_half_up(-2.5), -2);  // a half rounds up, also below zero
    EXPECT_EQ(round_half_up(-2.6), -3);
    EXPECT_EQ(trunc_toward_zero(-2.7), -2);
    EXPECT_EQ(trunc_toward_zero(2.7), 2);

    EXPECT_EQ(regions::kFlowVolume.origin(kA4PageBounds), (Point{700, 11000}));
    EXPECT_EQ(regions::kComparison.origin(kA4PageBounds), (Point{8700, 11000}));
    EXPECT_EQ(regions::kCalibrationBox.origin(kA4PageBounds), (Point{16800, 16000}));  // R - 3000
    EXPECT_EQ(regions::kGliBlock.origin(kA4PageBounds), (Point{13050, 8150}));         // R - 6750
    EXPECT_EQ(regions::kFlowTimeInsetBox.on(kA4PageBounds), (Rect{1700, 14500, 7750, 16500}));
    // Tiles 1 to 5 fill a column at x 16800 from y 5085 in steps of 2170. Tiles 6 to 10 repeat
    // those heights at x 18300.
    EXPECT_EQ(tile_origin(kA4PageBounds, 1), (Point{16800, 5085}));
    EXPECT_EQ(tile_origin(kA4PageBounds, 5), (Point{16800, 5085 + 4 * 2170}));
    EXPECT_EQ(tile_origin(kA4PageBounds, 6), (Point{18300, 5085}));  // second column, height of test 1
    EXPECT_EQ(tile_origin(kA4PageBounds, 10), (Point{18300, 5085 + 4 * 2170}));
}

// fit_picture scales the picture by the smaller of the two box-to-picture ratios and centres the
// result in the box. The logo flags never enlarge a picture, and {true, false, true} allows
// enlarging.
TEST(ReportDisplayList, PicturesFitTheirBoxProportionallyShrinkOnlyAndCentred) {
    const Rect box{7000, 820, 9700, 1820};  // 2700 x 1000
    const PictureFit logo{true, true, true};
    // 5400 x 1000 halves to 2700 x 500, centred vertically: (1000 - 500) / 2 = 250.
    EXPECT_EQ(fit_picture(box, 5400, 1000, logo), (Rect{7000, 1070, 9700, 1570}));
    // A small picture is not enlarged: 1000 x 500 centred at ((2700 - 1000) / 2, (1000 - 500) / 2).
    EXPECT_EQ(fit_picture(box, 1000, 500, logo), (Rect{7850, 1070, 8850, 1570}));
    // Enlarged when allowed: 1000 x 500 to 2000 x 1000.
    EXPECT_EQ(fit_picture(box, 1000, 500, {true, false, true}), (Rect{7350, 820, 9350, 1820}));
    // A picture of width 0 gives an empty rectangle at the box's top-left corner.
    EXPECT_EQ(fit_picture(box, 0, 500, logo), (Rect{7000, 820, 7000, 820}));
}

}  // namespace
}  // namespace spiro::report
