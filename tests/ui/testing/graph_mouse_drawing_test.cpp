// The main graph's mouse handling and read-outs drawn on main_surface at the design size (788 x 455 pixels,
// one pixel per window unit): clicks in the test panel with their markers, arrows and composite redraw, the
// flow/volume read-out, the times block, the raw-signal gauge and the test labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "main_graph_fixture.h"
#include "platform/scripted_messages.h"
#include "testing/best_test_fixture.h"
#include "testing/graph_readouts.h"
#include "testing/testing_state.h"
#include "ui/testing/main_graph.h"

namespace spiro::testing::graph_mouse_drawing_test {
namespace {

constexpr platform::Rgb kYellow = 0xFFFF00, kBlue = 0x0000FF, kRed = 0xFF0000, kNavy = 0x000080;

class GraphMouseTest : public MainGraphFixture {
  protected:
    platform::ScriptedMessages messages;

    void SetUp() override { graph->resize_paint_box(788, 455); }
    // Five Pre tests; test 2 has the largest FIVC, test 5 the largest FVC + FEV1.
    void store_five_tests() { *ws->session = *fixture::five_pre_tests(); }
    std::vector<platform::Surface::DrawnText> texts_after(const std::function<void()>& draw) {
        graph->main_surface().log_texts(true);
        graph->main_surface().drawn_texts().clear();
        draw();
        return graph->main_surface().drawn_texts();
    }
};

TEST_F(GraphMouseTest, BestClickPicksTheTestMarksItBlueAndRedrawsTheComposite) {
    store_five_tests();
    ws->testing->vt_window_shown = 1;
    std::string caption;
    graph->hooks().composite_caption = [&](const std::string& text) { caption = text; };

    // The lower half of test 4's row (y 318..363) in the marker column (663..694): test 4's inspiration.
    graph->mouse_down(670, 340, messages);

    const core::ses& s = ws->session;
    EXPECT_EQ(s.chosen_pre_ins_test, 4);
    EXPECT_EQ(s.best_pre_ins_test, 4);  // the choice is the test in force
    EXPECT_EQ(s.best_pre_test, 5);      // the rank-1 test where nothing was picked
    // Slot 8's blue marker: Ym = 45.4 * 7 + 15 = 332.8 -> 333, columns 664 + 11 .. 664 + 18, rows 329..337;
    // no yellow around it (test 4 is not rank 1).
    EXPECT_TRUE(filled(675, 329, 682, 337, kBlue));
    EXPECT_NE(at(674, 333), kYellow);
    // Rank-1 markers: slot 9 (test 5 expiration, Ym 45.4 * 9 - 15 = 393.6 -> 394) and slot 4 (test 2
    // inspiration, Ym 45.4 * 3 + 15 = 151.2 -> 151), 12 x 13 pixels from X + 9.
    EXPECT_TRUE(filled(673, 388, 684, 400, kYellow));
    EXPECT_TRUE(filled(673, 145, 684, 157, kYellow));
    EXPECT_EQ(caption, "Volume versus Time composite/MVV spirogram");
}

TEST_F(GraphMouseTest, ShowClickTogglesTheSlotArrow) {
    store_five_tests();
    graph->mouse_down(640, 20, messages);  // test 1's expiration, arrow top 28.4 -> 28 at x 664 - 20
    EXPECT_EQ(ws->core->store.curve_shown[0], 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(at(644 + x, 28 + y), graph->arrow_pre().pixel(x, y));
    EXPECT_EQ(ws->session->chosen_pre_test, 0);

    graph->mouse_down(640, 20, messages);
    EXPECT_EQ(ws->core->store.curve_shown[0], 0);
    EXPECT_TRUE(clean(644, 28, 663, 47));
}

TEST_F(GraphMouseTest, ClicksDuringATestChangeNothing) {
    store_five_tests();
    ws->core->store.show_new_tests = 0;
    ws->testing->test_running = 1;
    graph->mouse_down(640, 20, messages);
    graph->mouse_down(10, 200, messages);
    EXPECT_EQ(ws->core->store.curve_shown[0], 0);
    EXPECT_EQ(ws->device->link.debug_level, 0);
    EXPECT_EQ(ws->core->store.show_new_tests, 0);

    // Start's loop without a recording: the click counts for Accept but the panel stays as it is.
    ws->testing->test_running = 0;
    ws->testing->start_pressed = 1;
    graph->mouse_down(670, 340, messages);
    EXPECT_EQ(ws->core->store.show_new_tests, 1);
    EXPECT_EQ(ws->session->chosen_pre_ins_test, 0);
}

TEST_F(GraphMouseTest, LeftEdgeRaisesTheDiagnosticLevelAndThePredictedAreaWarns) {
    graph->mouse_down(10, 200, messages);
    graph->mouse_down(49, 300, messages);
    EXPECT_EQ(ws->device->link.debug_level, 2);
    EXPECT_TRUE(messages.shown().empty());
    graph->mouse_down(190, 10, messages);
    ASSERT_EQ(messages.shown().size(), 1U);
    EXPECT_EQ(messages.shown()[0].text, "Patient details not entered.");
}

// No patient, no test: a click on the graph (here the test panel) draws the repeatability panel all the
// same, each row once: its label in its phase's colour at x 380 (Normal mode: y 20, 35 pre, 50, 65 post),
// no figure at x 461 and no red, and its triangle (apex (374, y + 2), base at y + 10). It once drew nothing
// at all without a stored test. A second click draws the same texts again over a restored panel, so the
// panel's pixels stay those of one drawing; PCP mode shows its two FEV1 rows.
TEST_F(GraphMouseTest, AClickWithoutTestsDrawsTheRepeatabilityLabelsOnce) {
    using Text = platform::Surface::DrawnText;
    constexpr platform::Rgb kAqua = 0x00FFFF, kFuchsia = 0xFF00FF;   // pre and post in the dark scheme
    using Drawn = std::tuple<int, int, std::string, platform::Rgb>;  // x, y, text, colour
    const auto panel_texts = [](const std::vector<Text>& texts) {
        std::vector<Drawn> panel;
        for (const Text& t : texts)
            if (t.x == 380 || t.x == 461) panel.emplace_back(t.x, t.y, t.text, t.colour);
        return panel;
    };
    const auto red_pixels = [&] {
        int n = 0;
        for (int y = 10; y <= 79; ++y)
            for (int x = 370; x <= 569; ++x) n += at(x, y) == kRed ? 1 : 0;
        return n;
    };
    struct Row {
        int y;
        const char* label;
        platform::Rgb colour;
    };
    const std::vector<std::pair<std::int32_t, std::vector<Row>>> modes = {
        {101,
         {{20, "FVC (2 best)", kAqua},
          {35, "Fev1 (2 best)", kAqua},
          {50, "FVC (2 best)", kFuchsia},
          {65, "Fev1 (2 best)", kFuchsia}}},
        {100, {{20, "Fev1 (2 best)", kAqua}, {35, "Fev1 (2 best)", kFuchsia}}},
    };
    ASSERT_EQ(ws->session->test_count, 0);
    for (const auto& [mode, rows] : modes) {
        SCOPED_TRACE(mode);
        ws->settings->spiro_mode = mode;
        std::vector<Drawn> want;
        for (const Row& r : rows) {
            want.emplace_back(380, r.y, r.label, r.colour);
            want.emplace_back(461, r.y, "", r.colour);
        }
        const std::vector<Drawn> first =
            panel_texts(texts_after([&] { graph->mouse_down(720, 50, messages); }));
        EXPECT_EQ(first, want);
        for (const Row& r : rows) {
            EXPECT_EQ(at(374, r.y + 2), r.colour) << "apex of the triangle at y " << r.y;
            EXPECT_EQ(at(372, r.y + 10), r.colour) << "base of the triangle at y " << r.y;
        }
        EXPECT_EQ(red_pixels(), 0);
        std::vector<platform::Rgb> once;
        for (int y = 10; y <= 79; ++y)
            for (int x = 370; x <= 569; ++x) once.push_back(at(x, y));

        EXPECT_EQ(panel_texts(texts_after([&] { graph->mouse_down(720, 50, messages); })), want);
        std::vector<platform::Rgb> twice;
        for (int y = 10; y <= 79; ++y)
            for (int x = 370; x <= 569; ++x) twice.push_back(at(x, y));
        EXPECT_EQ(twice, once) << "the second click draws over a restored panel";
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(GraphMouseTest, ReadoutShowsValuesOverTheGraphsAndOnlyLabelsElsewhere) {
    using Text = platform::Surface::DrawnText;
    const auto same = [](const std::vector<Text>& got, const std::vector<Text>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].x, want[i].x);
            EXPECT_EQ(got[i].y, want[i].y);
            EXPECT_EQ(got[i].text, want[i].text);
            EXPECT_EQ(got[i].colour, want[i].colour);
        }
    };
    // 15 units above the zero line at 1 L in the right graph: format_fixed2 gives 4 leading blanks.
    PointerReadout r{};
    same(texts_after([&] { r = graph->mouse_move(330, 228); }), {{520, 425, "F: ", 0x00FF00},
                                                                 {530, 425, "    1.00 L/s", 0x00FF00},
                                                                 {520, 437, "V: ", 0x00FF00},
                                                                 {530, 437, "    1.00 L", 0x00FF00}});
    EXPECT_EQ(r.shape, PointerShape::cross);
    // Into the test panel: values cleared, arrow pointer.
    same(texts_after([&] { r = graph->mouse_move(700, 228); }),
         {{520, 425, "F: ", 0x00FF00}, {520, 437, "V: ", 0x00FF00}});
    EXPECT_EQ(r.shape, PointerShape::arrow);
    // Leaving the graph altogether.
    same(texts_after([&] { graph->pointer_left(); }),
         {{520, 425, "F: ", 0x00FF00}, {520, 437, "V: ", 0x00FF00}});
}

TEST_F(GraphMouseTest, TimesBlockColoursTheExpirationTime) {
    ws->session->sample_rate = 335;
    device::AcquisitionState& acq = ws->device->acquisition;
    acq.insp_sample_count = 335;
    acq.live.vt_points = 3015;
    struct Case {
        std::int32_t exp_samples;
        platform::Rgb colour;
    };
    // 1004 / 335 = 2.997 s; 1005 / 335 = 3 s; 2009 / 335 = 5.997 s; 2010 / 335 = 6 s.
    const Case cases[] = {{1004, kRed}, {1005, 0xED9121}, {2009, 0xED9121}, {2010, 0x00FF00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp_samples);
        acq.exp_sample_count = c.exp_samples;
        // The three labels (one picture, stamped), then the three numbers beside them.
        const auto texts = texts_after([&] { graph->show_test_data(true); });
        ASSERT_EQ(texts.size(), 6U);
        EXPECT_EQ(texts[0].text, "EXP time: ");
        EXPECT_EQ(texts[0].colour, c.colour);
        EXPECT_EQ(texts[0].x, 160);
        EXPECT_EQ(texts[2].y, 50);
        EXPECT_EQ(texts[3].colour, c.colour);
        EXPECT_EQ(texts[3].x, 220);
        // Inspiration 335 / 335 = 1 s and total 3015 / 335 = 9 s in the scheme's colour.
        EXPECT_EQ(texts[4].text, "    1.00 s");
        EXPECT_EQ(texts[4].colour, 0x00FF00U);
        EXPECT_EQ(texts[5].text, "    9.00 s");
        EXPECT_EQ(texts[5].y, 50);
    }
    EXPECT_TRUE(texts_after([&] { graph->show_test_data(false); }).empty());
}

// The labels' picture keeps the background it was drawn on: drawn on again under the block (here the other
// scheme's grid), the block shows the new background around its texts.
TEST_F(GraphMouseTest, TimesBlockFollowsTheBackgroundUnderIt) {
    ws->session->sample_rate = 335;
    ws->device->acquisition.exp_sample_count = 335;
    graph->show_test_data(true);
    // The block spans x 160..279, y 20..64; its right end (x 275..279) holds no text.
    const auto background_kept = [&] {
        for (int y = 20; y < 65; ++y)
            for (int x = 275; x < 280; ++x)
                if (at(x, y) != graph->main_background().pixel(x, y)) return false;
        return true;
    };
    EXPECT_TRUE(background_kept());
    platform::Surface& background = graph->main_background();
    background.set_brush(platform::BrushStyle::solid, kNavy);
    background.fill_rect(150, 10, 300, 80);
    graph->show_test_data(true);
    EXPECT_EQ(at(277, 60), kNavy);
    EXPECT_TRUE(background_kept());
}

TEST_F(GraphMouseTest, GaugeRowsTruncateAndKeepTheSwing) {
    ws->core->colour_inverted = 1;  // the raw line is navy, apart from the blue band and tick
    ws->device->acquisition.baseline.baseline = 300;
    const int level = 1024 - 400;
    // A raw value v stands at Trunc((1024 - v) / 5 + 20): 0 -> 224.8 -> 224, 512 -> 122.4 -> 122 (inside the
    // band 118..126), 1023 -> 20.2 -> 20 (over the tick).
    for (const auto& [raw, row] : {std::pair{0, 224}, {512, 122}, {1023, 20}}) {
        SCOPED_TRACE(raw);
        graph->show_amp(level, raw);
        EXPECT_EQ(at(6, row), kNavy);
        EXPECT_EQ(at(9, row), kNavy);
        EXPECT_NE(at(7, row + 1), kNavy);
        EXPECT_NE(at(7, row - 1), kNavy);
    }
    // A swing from 100 to 900 gauge units and back to 300: the lowest at 100 / 5 + 20 = 40, the highest at
    // 900 / 5 + 20 = 200, the level itself at 300 / 5 + 20 = 80.
    ws->testing->amp_low = 10000;
    ws->testing->amp_high = 0;
    graph->show_amp(1024 - 100, 0);
    graph->show_amp(1024 - 900, 0);
    graph->show_amp(1024 - 300, 0);
    EXPECT_EQ(ws->testing->amp_low, 100);
    EXPECT_EQ(ws->testing->amp_high, 900);
    EXPECT_EQ(at(7, 40), kRed);
    EXPECT_EQ(at(7, 200), kRed);
    EXPECT_EQ(at(7, 80), kBlue);
    EXPECT_NE(at(7, 100), kRed);  // the first calls' rows at 400 units are gone
}

TEST_F(GraphMouseTest, TestLabelsStandInTheirColumnAndRow) {
    const auto texts = texts_after([&] {
        graph->show_test_label(3, " 9:05:12 AM ");
        graph->show_test_label(6, "10:15:30 PM");
    });
    ASSERT_EQ(texts.size(), 2U);
    // Test 3: column 630, row top (5 * 45.4 + 32) = 259.  Test 6: column 723, row 1, 45.4 + 32 = 77.4 -> 77.
    EXPECT_EQ(texts[0].x, 630);
    EXPECT_EQ(texts[0].y, 259);
    EXPECT_EQ(texts[0].text, "9:05:12 AM");
    EXPECT_EQ(texts[0].colour, 0xFFFFFFU);
    EXPECT_EQ(texts[1].x, 723);
    EXPECT_EQ(texts[1].y, 77);
    EXPECT_EQ(texts[1].text, "10:15:30 PM");
}

}  // namespace
}  // namespace spiro::testing::graph_mouse_drawing_test

#include <QMouseEvent>

#include "platform/virtual_time.h"
#include "ui/testing/main_window.h"
#include "workstation/workstation.h"

namespace spiro::testing::graph_mouse_drawing_test {
namespace {

// The main window passes the paint box's pointer moves and presses to its graph, sets the pointer shape and
// reports the area's hint; a move over the window's bottom panel clears the read-out values.
using MainWindowMouse = test::WindowTest;

TEST_F(MainWindowMouse, PaintBoxEventsReachTheGraph) {
    MainWindow window(context);
    window.show();
    QApplication::processEvents();
    MainGraph& graph = window.main_graph();
    ASSERT_TRUE(graph.main_surface().has_size());
    const GraphScale s = graph.scale();
    std::vector<std::string> hints;
    window.on_hint([&](const std::string& hint) { hints.push_back(hint); });
    graph.main_surface().log_texts(true);

    const auto move = [&](QWidget* target, int x, int y) {
        graph.main_surface().drawn_texts().clear();
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), target->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return graph.main_surface().drawn_texts().size();
    };
    EXPECT_EQ(move(&window.paint_box(), s.px(330), s.py(228)), 4U);  // labels and values
    EXPECT_EQ(window.paint_box().cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(hints.empty());  // no hint over the graph: nothing reported
    EXPECT_EQ(move(&window.paint_box(), s.px(700), s.py(100)), 2U);  // the panel: labels only
    EXPECT_EQ(window.paint_box().cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(hints.size(), 1U);
    EXPECT_EQ(hints[0], kToggleBestTestsHint);
    EXPECT_EQ(move(&window.paint_box(), s.px(330), s.py(228)), 4U);
    EXPECT_EQ(move(&window.toolbar_panel(), 5, 5), 2U);  // over the bottom panel: labels only

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(s.px(10), s.py(200)),
                      window.paint_box().mapToGlobal(QPointF(s.px(10), s.py(200))), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window.paint_box(), &press);
    EXPECT_EQ(ws->device->link.debug_level, 1);
}

}  // namespace
}  // namespace spiro::testing::graph_mouse_drawing_test
