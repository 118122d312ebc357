// The viewer's continuation records, picture figures, memo lines and curve.txt.
#include "calibration/curve_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/ui_texts.h"
#include "device/flow_conversion.h"
#include "support/temp_folder.h"

namespace spiro::calibration {
namespace {

// c1·x + ... + c5·x⁵ written out term by term, independent of the code under test.
double by_terms(const std::array<double, 5>& c, double x) {
    return c[0] * x + c[1] * x * x + c[2] * x * x * x + c[3] * x * x * x * x + c[4] * x * x * x * x * x;
}

std::array<double, kMaxCoefficients> eight(const std::array<double, 5>& c) {
    return {c[0], c[1], c[2], c[3], c[4], 0, 0, 0};
}

bool has_point(const CurveDrawing& d, int x, int y, std::uint32_t colour) {
    return std::any_of(d.points.begin(), d.points.end(),
                       [&](const ViewerPoint& p) { return p.x == x && p.y == y && p.colour == colour; });
}

// The built-in set: the expiratory line continues above 390 along the slope from 370, the inspiratory one
// above 290 along the slope from 270; the marks lie 10 counts above. A stored test's session records use
// the same anchors, so the picture shows the flow a test gets.
TEST(CurveViewer, ContinuationAnchorsOfTheBuiltInSet) {
    const ContinuationRecord exp = find_turning_point(eight(default_calibration.exp));
    const ContinuationRecord ins = ifind_turning_point(eight(default_calibration.ins));
    const auto& e = default_calibration.exp;
    const auto& i = default_calibration.ins;

    EXPECT_TRUE(exp.found);
    EXPECT_EQ(exp.x1, 370);
    EXPECT_EQ(exp.x2, 390);
    EXPECT_EQ(exp.marker, 400);
    EXPECT_NEAR(exp.y2, by_terms(e, 390), 1e-9);
    EXPECT_NEAR(exp.slope, std::fabs(by_terms(e, 390) - by_terms(e, 370)) / 20, 1e-10);
    EXPECT_NEAR(exp.y_end, exp.y2 + exp.slope * 110, 1e-12);

    EXPECT_TRUE(ins.found);
    EXPECT_EQ(ins.x1, 270);
    EXPECT_EQ(ins.x2, 290);
    EXPECT_EQ(ins.marker, 300);
    EXPECT_NEAR(ins.slope, std::fabs(by_terms(i, 290) - by_terms(i, 270)) / 20, 1e-10);
    EXPECT_NEAR(ins.y_end, ins.y2 + ins.slope * 210, 1e-12);

    core::ses session;
    session.exp_coef = eight(e);
    session.ins_coef = eight(i);
    device::compute_session_continuations(session);
    EXPECT_EQ(session.exp_tail.x2, exp.x2);
    EXPECT_EQ(session.ins_tail.x2, ins.x2);
    EXPECT_NEAR(session.exp_tail.slope, exp.slope, 1e-12);
    EXPECT_NEAR(session.ins_tail.slope, ins.slope, 1e-12);
}

// f(k) = 0.03·k + 0.000021·k² (inspiration the same): the polynomial passes 20 L/s between 495
// (14.85 + 5.145525 = 19.995525) and 496 (14.88 + 5.166336 = 20.046336). The continuation from
// f(370) = 13.9749 and f(390) = 14.8941 has slope 0.04596 and reaches 14.8941 + 110 × 0.04596 = 19.9497 at
// 500, so with it the curve stays within 20 L/s to the end.
TEST(CurveViewer, TheContinuationReplacesTheCurveAboveItsLimit) {
    const core::UiTexts texts;
    CurveViewerInputs in;
    in.exp = {0.03, 0.000021, 0, 0, 0, 0, 0, 0};
    in.ins = in.exp;

    const CurveDrawing off = draw_graphs(in, texts);
    EXPECT_EQ(off.exp.flow_label, "EF: 19.996 : 1980");
    EXPECT_EQ(off.ins.flow_label, "IF: 19.996 : 1980");
    EXPECT_EQ(off.exp.marker_label, "");

    in.exp_use_extrapolation = in.insp_use_extrapolation = true;
    const CurveDrawing on = draw_graphs(in, texts);
    EXPECT_EQ(on.exp.flow_label, "EF: 19.950 : 2000");
    EXPECT_EQ(on.exp.marker_label, "Exp x: 400");
    EXPECT_EQ(on.ins.marker_label, "Ins x: 300");
    // The red line through the expiratory record: (x1, y1) = (296 + 40, 250 − 140) to (L, y2) = (352, 101).
    const auto red = [](const ViewerLine& l) { return l.colour == viewer_colour::red; };
    EXPECT_EQ(std::count_if(off.lines.begin(), off.lines.end(), red), 0);
    EXPECT_TRUE(std::any_of(on.lines.begin(), on.lines.end(), [](const ViewerLine& l) {
        return l.colour == viewer_colour::red && l.x1 == 336 && l.y1 == 110 && l.x2 == 352 && l.y2 == 101;
    }));

    // The blue points stay the polynomial's; the continuation's flow decides the 20 L/s stop. Without it
    // the curve ends at k = 496; with it the walk goes on to 500, but a polynomial beyond the plot box
    // (20 L/s, row 50) is not drawn: count 499 (column 439) would lie at f(499) = 14.97 + 5.229021
    // (row 250 − 201.99 = 48), and it is not drawn at the continuation's 19.90374 (row 51) either.
    EXPECT_TRUE(has_point(off, 400, 72, viewer_colour::blue));  // k = 450: f = 17.7525, row 72.475
    EXPECT_TRUE(has_point(on, 400, 72, viewer_colour::blue));
    // k = 495 (column 436): f = 19.995525, row 50.04, the box's top row.
    EXPECT_TRUE(has_point(on, 436, 50, viewer_colour::blue));
    EXPECT_FALSE(has_point(on, 439, 48, viewer_colour::blue));
    EXPECT_FALSE(has_point(on, 439, 51, viewer_colour::blue));
}

// The built-in set with both continuations in use: the inspiratory continuation stays below 20 L/s up to
// count 500 (19.78 L/s), so the walk runs to the end while the inspiratory polynomial passes 20 L/s near
// count 417 and reaches 30.7 L/s (row 557) at 500. Every curve point and every continuation line stays in
// the plot box, rows 50 (20 L/s out) to 450 (20 L/s in).
TEST(CurveViewer, CurvesStayInsideThePlotBox) {
    const core::UiTexts texts;
    CurveViewerInputs in;
    in.exp = eight(default_calibration.exp);
    in.ins = eight(default_calibration.ins);
    in.exp_use_extrapolation = in.insp_use_extrapolation = true;
    const CurveDrawing d = draw_graphs(in, texts);
    int below_zero_line = 0;
    for (const ViewerPoint& p : d.points) {
        EXPECT_GE(p.y, 50) << p.x;
        EXPECT_LE(p.y, 450) << p.x;
        if (p.colour == viewer_colour::blue && p.y > 250) ++below_zero_line;
    }
    EXPECT_GT(below_zero_line, 300);  // the inspiratory curve is there, inside the box
    // k = 400 (column 360): i = 18.42 L/s, row 434.
    EXPECT_TRUE(has_point(d, 360, 434, viewer_colour::blue));
    for (const ViewerLine& l : d.lines) {
        if (l.colour != viewer_colour::red || l.x1 == l.x2) continue;  // the markers are vertical
        EXPECT_GE(std::min(l.y1, l.y2), 50);
        EXPECT_LE(std::max(l.y1, l.y2), 450);
    }
}

// f(k) = 0.0625·k: r = 0.0625k / 4k = 0.015625 at every count; 1 L/s is last met at k = 16, 10 L/s at
// k = 160. The expiratory volume resolutions divide by 330; the inspiratory one at 1 L/s by the device's
// rate.
TEST(CurveViewer, ResolutionAndResistanceFigures) {
    const core::UiTexts texts;
    CurveViewerInputs in;
    in.exp = {0.0625, 0, 0, 0, 0, 0, 0, 0};
    in.ins = in.exp;
    in.sample_rate = 500;
    const CurveDrawing d = draw_graphs(in, texts);

    EXPECT_EQ(d.exp.flow_resolution_1, "Flow Resoultion @ 1L/s, L/s: 0.01563");
    EXPECT_EQ(d.exp.vol_resolution_1, "Vol  Resolution @ 1L/s, mls: 0.04735");  // 15.625 / 330
    EXPECT_EQ(d.exp.flow_resolution_10, "Flow Resolution @10L/s, L/s: 0.01563");
    EXPECT_EQ(d.exp.vol_resolution_10, "Vol Resolution @10L/s, mls: 0.04735");
    // k = 16: 4 × 16 / 100 = 0.64 cm H2O at 1 L/s.
    EXPECT_EQ(d.exp.resistance, "Flow Resistance cm.H2O/L/s: 0.640");
    EXPECT_EQ(d.ins.vol_resolution_1, "Vol  Resolution @ 1L/s, mls: 0.03125");  // 15.625 / 500
    EXPECT_EQ(d.ins.vol_resolution_10, "Vol Resolution @10L/s, mls: 0.04735");
    // Plotted at k = 16 (flow 1, row 240): the volume resolution 0.015625 / 500 × 1e6 = 31.25 (column 71),
    // the resistance 0.64 / 2 × 500 = 160 (column 200) and the pressure 6.4 (column 46).
    EXPECT_TRUE(has_point(d, 71, 240, viewer_colour::green));
    EXPECT_TRUE(has_point(d, 200, 240, viewer_colour::fuchsia));
    EXPECT_TRUE(has_point(d, 46, 240, viewer_colour::purple));
}

// The expiratory curve takes c1..c5, the inspiratory one all eight coefficients: with c1 = 0.02 and
// c6 = 1e-14 at k = 300 (column 280) expiration reads 6 L/s (row 190), inspiration 6 + 7.29 (row 383).
TEST(CurveViewer, InspirationUsesAllEightCoefficients) {
    const core::UiTexts texts;
    CurveViewerInputs in;
    in.exp = {0.02, 0, 0, 0, 0, 1e-14, 0, 0};
    in.ins = in.exp;
    const CurveDrawing d = draw_graphs(in, texts);
    EXPECT_TRUE(has_point(d, 280, 190, viewer_colour::blue));
    EXPECT_TRUE(has_point(d, 280, 383, viewer_colour::blue));
    EXPECT_FALSE(has_point(d, 280, 310, viewer_colour::blue));
}

TEST(CurveViewer, MemoListsTheTenCoefficientsInOrder) {
    CurveViewerInputs in;
    in.exp = {1.5, 2, 3, 4, 5, 6, 7, 8};
    in.ins = {-1, -2, -3, -4, 2.5e-11, 6, 7, 8};
    const CurveDrawing d = draw_graphs(in, core::UiTexts{});
    const std::vector<std::string> expected = {
        "ecoefa:= 1.5;", "ecoefb:= 2;",  "ecoefc:= 3;",  "ecoefd:= 4;",  "ecoefe:= 5;",
        "icoefa:= -1;",  "icoefb:= -2;", "icoefc:= -3;", "icoefd:= -4;", "icoefe:= 2.5E-11;"};
    EXPECT_EQ(d.memo_lines, expected);
    // The coefficient texts name c6..c8 as F..H.
    EXPECT_TRUE(
        std::any_of(d.texts.begin(), d.texts.end(), [](const ViewerText& t) { return t.text == "H = 8"; }));
}

// curve.txt: 500 lines of the expiratory polynomial c1..c5 in the data folder; c6 is not part of it.
// f(k) = 0.5·k + 0.001·k²: line 1 is 0.501, line 10 is 5.1, line 500 is 250 + 250 = 500.
TEST(CurveViewer, CurveFileHas500LinesOfThePolynomial) {
    test::TempFolder folder;
    ASSERT_FALSE(export_curve(folder.path(), {0.5, 0.001, 0, 0, 0, 99, 0, 0}));
    const std::vector<unsigned char> bytes = test::read_file_bytes(folder / "curve.txt");
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(text.size(), text.rfind("\r\n") + 2);  // nothing after the last line end
    EXPECT_EQ(lines[0], "0.501");
    EXPECT_EQ(lines[9], "5.1");
    EXPECT_EQ(lines[499], "500");
}

TEST(CurveViewer, LinearNoteShowsBothFlags) {
    EXPECT_EQ(linear_note(true, true), "Using linear for high flows where necessary [11]");
    EXPECT_EQ(linear_note(true, false), "Using linear for high flows where necessary [10]");
}

}  // namespace
}  // namespace spiro::calibration
