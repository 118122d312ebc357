// The main graph drawn off-screen and checked by pixel probes: the empty grid in both colour schemes and at
// a stretched size, the clearing routines, the resize rules, the live traces fed by the acquisition's
// feedback step, stored curves, the predicted outline and its button, and the volume-time picture.
#include "ui/testing/main_graph.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <functional>
#include <memory>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "main_graph_fixture.h"
#include "platform/scripted_messages.h"
#include "predicted/predicted_state.h"
#include "testing/graph_geometry.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::testing {
namespace {

class MainGraphTest : public MainGraphFixture {
  protected:
    void show(bool light, int width = 788, int height = 455) {
        ws->core->colour_inverted = light ? 1 : 0;
        graph->resize_paint_box(width, height);
    }
    // A red line across the whole graph at row y.
    void draw_across(int y) {
        platform::Surface& d = graph->main_surface();
        d.set_pen(platform::PenStyle::solid, 1, 0xFF0000);
        d.move_to(0, y);
        d.line_to(d.width() - 1, y);
    }
};

TEST_F(MainGraphTest, EmptyGraphInBothSchemes) {
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        ws = std::make_unique<workstation::Workstation>();
        graph = std::make_unique<MainGraph>(*ws);
        show(light);
        const SchemeColours c = scheme_colours(light);
        EXPECT_EQ(c.background, light ? 0xF5F5F5u : 0x010101u);
        EXPECT_EQ(at(61, 100), c.background);
        // Zero-flow line at y 243 (3 + 15 * 16) in the axis colour, the other flow lines in the grid colour.
        EXPECT_EQ(at(45, 243), c.axis);
        EXPECT_EQ(at(45, 228), c.grid);
        EXPECT_EQ(at(45, 244), c.background);
        // Vertical grid every 30 units with its tick just above the zero line.
        for (const int x : {0, 30, 60, 270, 330, 570}) EXPECT_EQ(at(x, 100), c.grid) << x;
        EXPECT_EQ(at(30, 242), c.tick);
        // Separators of the two graphs and the panel columns.
        for (const int x : {300, 600, 693}) EXPECT_EQ(at(x, 100), c.axis) << x;
        // Test-panel lines at k * 45.4: odd k the rows' middle lines, even k the row separators.
        EXPECT_EQ(at(650, 45), c.panel_middle);   // 45.4 -> 45
        EXPECT_EQ(at(650, 91), c.axis);           // 90.8 -> 91
        EXPECT_EQ(at(740, 409), c.panel_middle);  // 408.6 -> 409
        EXPECT_EQ(at(650, 60), c.background);
        // The all-tests arrow's shaft; the Pre and Post pictures, background included.
        EXPECT_EQ(at(590, 230), c.arrow);
        EXPECT_EQ(graph->arrow_pre().pixel(1, 4), light ? 0x0000FFu : 0x00FFFFu);
        EXPECT_EQ(graph->arrow_pre().pixel(0, 0), light ? 0xFFFFFFu : 0x000000u);
        EXPECT_EQ(graph->arrow_post().pixel(5, 0), 0xFF00FFu);
        EXPECT_EQ(graph->arrow_post().pixel(4, 0), light ? 0xFFFFFFu : 0x000000u);
        EXPECT_EQ(graph->arrow_post().pixel(18, 5), 0xFF00FFu);
        // The clean background is the same picture.
        EXPECT_EQ(graph->main_background().image(), graph->main_surface().image());
        EXPECT_EQ(graph->volume_time_surface().width(), 800);
    }
}

TEST_F(MainGraphTest, StretchedPaintBoxScalesTheGridAndTellsTheAcquisition) {
    show(false, 795, 608);
    EXPECT_NEAR(ws->device->acquisition.live.graph_x_scale, 795.0 / 788, 1e-12);
    EXPECT_NEAR(ws->device->acquisition.live.graph_y_scale, 608.0 / 455, 1e-12);
    // Zero line at Trunc(3 * 1.3363 + 0.5) + Trunc(240 * 1.3363 + 0.5) = 4 + 321 = 325.
    EXPECT_EQ(at(45, 325), 0xFFFFFFu);
    EXPECT_EQ(at(45, 324), 0x010101u);
    EXPECT_EQ(at(45, 326), 0x010101u);
    EXPECT_EQ(graph->main_surface().width(), 795);
    EXPECT_EQ(graph->main_surface().height(), 608);
}

TEST_F(MainGraphTest, ClearingRestoresOnlyItsOwnArea) {
    int headers = 0;
    graph->hooks().show_mode = [&] { ++headers; };
    show(false);
    const platform::Rgb background = 0x010101;
    draw_across(100);
    graph->clear_right_graph();
    EXPECT_EQ(at(301, 100), background);
    EXPECT_EQ(at(455, 100), background);
    EXPECT_EQ(at(598, 100), background);  // width px(299) - 1 from x 301
    EXPECT_EQ(at(600, 100), 0xFF0000u);   // the separator is not touched
    EXPECT_EQ(at(650, 100), 0xFF0000u);   // nor the test panel
    EXPECT_EQ(at(150, 100), 0xFF0000u);   // nor the left graph
    EXPECT_EQ(headers, 0);

    graph->clear_left_graph();
    EXPECT_EQ(at(1, 100), background);
    EXPECT_EQ(at(155, 100), background);
    EXPECT_EQ(at(650, 100), 0xFF0000u);
    EXPECT_EQ(headers, 1);

    graph->clear_all();
    EXPECT_EQ(at(650, 100), background);
    EXPECT_EQ(headers, 2);
}

TEST_F(MainGraphTest, SurfacesAreBuiltOnce) {
    show(false);
    draw_across(100);
    graph->resize_paint_box(900, 500);
    EXPECT_EQ(at(150, 100), 0xFF0000u);  // not redrawn
    EXPECT_EQ(graph->main_surface().width(), 788);
    EXPECT_NEAR(ws->device->acquisition.live.graph_x_scale, 900.0 / 788, 1e-12);

    graph->free_fast_surfaces();
    EXPECT_FALSE(graph->main_surface().has_size());
    EXPECT_FALSE(graph->volume_time_surface().has_size());
}

// The acquisition's feedback step with the graph as its sink.
struct LiveFeed {
    device::LiveFeedbackState& state;
    MainGraph& graph;
    void sample(double volume, double flow) {
        device::LiveSampleInput in;
        in.volume = volume;
        in.signed_flow = flow;
        in.work_mode = core::WorkMode::recall;
        device::feed_live_sample(state, in, graph);
    }
};

TEST_F(MainGraphTest, LiveTraceReachesTheClampedPointsAndRaisesTheQueryFlag) {
    show(false);
    device::LiveFeedbackState& live = ws->device->acquisition.live;
    const platform::Rgb pen = scheme_colours(false).live;
    graph->start_live_pen(pen);
    EXPECT_EQ(graph->main_surface().pen_position(), QPoint(150, 243));
    LiveFeed feed{live, *graph};

    // 5 L exhaled at 16 L/s: x 150 + 150 = 300, y 243 - 240 = 3, inside the range.
    feed.sample(5.0, -16.0);
    EXPECT_EQ(at(300, 3), pen);
    EXPECT_EQ(at(225, 123), pen);  // the middle of the line from (150, 243)
    EXPECT_EQ(live.acq_query_flag, 0);
    // More than 5 L: still x 300. 17 L/s: y 243 - 255 = -12, drawn at 2, and the question raised.
    feed.sample(6.0, -17.0);
    EXPECT_EQ(at(300, 2), pen);
    EXPECT_EQ(live.acq_query_flag, 1);
    // -5 L or less inhaled: x 150 - 150 = 0, drawn at 2; the pen stays at the clamped point.
    feed.sample(-6.0, 0.0);
    EXPECT_EQ(at(2, 243), pen);
    EXPECT_EQ(at(1, 243), 0xFFFFFFu);  // the zero line left of it
    EXPECT_EQ(graph->main_surface().pen_position(), QPoint(2, 243));

    // The volume-time trace: one line from the first sample on. vt_x 16.03, 16.06, 16.09 give x
    // Trunc(16 * 1.235 + 0.5) + 10 = 30; y 500 - Trunc(300 / 1.5) = 300 for 5 and 6 L, 500 - 1 for x 2.
    const platform::Surface& vt = graph->volume_time_surface();
    EXPECT_EQ(vt.pixel(30, 300), pen);
    EXPECT_EQ(vt.pixel(30, 400), pen);  // the line down to (30, 499)
    EXPECT_EQ(vt.pixel(30, 499), pen);
}

TEST_F(MainGraphTest, FlowFormulaColoursTheSegmentOfItsSample) {
    show(false);
    graph->start_live_pen(0xC0C0C0);
    LiveFeed feed{ws->device->acquisition.live, *graph};
    graph->flow_formula(device::FlowFormula::table);
    feed.sample(1.0, -2.0);  // to (180, 213)
    EXPECT_EQ(at(180, 213), kTablePen);
    feed.sample(2.0, -2.0);  // to (210, 213), in the curve colour again
    EXPECT_EQ(at(200, 213), 0xC0C0C0u);
}

// A test with samples holding the given volume (x 30) and flow (x 15) pairs and one trial over them.
void store_test(core::ses& session, int number, const std::vector<std::pair<double, double>>& points,
                double peak, double start_volume, double end_volume) {
    core::test_record& t = session.test(number);
    t.n_samples = static_cast<std::int32_t>(points.size());
    for (const auto& [v, f] : points) t.vol_flow.push_back({v, f});
    core::curve& c = t.curve_at(1);
    c.start_index = 0;
    c.end_index = t.n_samples - 1;
    c.peak = peak;
    c.start_volume = start_volume;
    c.end_volume = end_volume;
    t.curve_count = 1;
}

TEST_F(MainGraphTest, StoredCurvesInTheRightGraphAndAsThumbnails) {
    show(false);
    // An inspiratory trial, S 150 and E 30, in the right graph: from x 420 to 300, closed on the zero line.
    store_test(ws->session, 1, {{150, 0}, {120, 15}, {90, 30}, {60, 15}, {30, 0}}, 2.0, 150, 30);
    graph->draw_best_curve(1, 1, 1, 1, 0x00FF00);
    EXPECT_EQ(at(420, 243), 0x00FF00u);
    EXPECT_EQ(at(360, 273), 0x00FF00u);
    EXPECT_EQ(at(300, 243), 0x00FF00u);  // its end on the origin
    // A 4-litre expiration of test 2, post: its thumbnail from (602, 136) to (632, 136) in fuchsia.
    store_test(ws->session, 2, {{0, 0}, {30, -60}, {60, -40}, {90, -20}, {120, 0}}, -4.0, 0, 120);
    ws->session->test(2).post = 1;
    ws->session->test(2).best_exp_curve = 1;
    graph->draw_test_curves(2);
    EXPECT_EQ(at(610, 121), 0xFF00FFu);
    EXPECT_EQ(at(632, 136), 0xFF00FFu);
    EXPECT_EQ(at(633, 136), scheme_colours(false).panel_middle);
}

// Tests shown again after a patient save (recalled, or kept and not yet saved) draw in the right graph the
// curves whose slots are shown, and no other: test 1's inspiration of the test above, its slot 2 shown or not.
TEST_F(MainGraphTest, TestsShownAgainDrawTheShownCurvesInTheRightGraph) {
    show(false);
    store_test(ws->session, 1, {{150, 0}, {120, 15}, {90, 30}, {60, 15}, {30, 0}}, 2.0, 150, 30);
    ws->session->test(1).best_ins_curve = 1;
    ws->session->test_count = 1;
    for (const bool shown : {false, true}) {
        ws->core->store.curve_shown[1] = shown ? 1 : 0;  // slot 2: test 1's inspiratory curve
        graph->show_recalled_tests();
        EXPECT_EQ(at(360, 273), shown ? test_colour(false, false) : back(360, 273)) << shown;
        EXPECT_EQ(at(420, 243), shown ? test_colour(false, false) : back(420, 243)) << shown;
    }
}

TEST_F(MainGraphTest, PredictedOutlineNeedsAPef) {
    show(true);
    graph->draw_predicted_graph(0, 4, 7, 5, 2);
    EXPECT_EQ(graph->main_surface().image(), graph->main_background().image());
    graph->draw_predicted_graph(8, 4, 7, 0, 2);
    EXPECT_EQ(at(17, 123), 0x000000u);  // the PEF point, 4 * 30 * 0.14 = 16.8 -> 17, 243 - 120
    EXPECT_EQ(at(120, 243), 0x000000u);
}

TEST_F(MainGraphTest, PredictedGraphButton) {
    show(false);
    platform::ScriptedMessages messages;
    core::ses& s = ws->session;
    s.sex = 0;
    s.height_cm = 10;
    s.test_year = 2026;
    s.birth_year = 1980;
    graph->predicted_graph_click(messages);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Patient details not entered.");
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
    graph->predicted_graph_click(messages);  // turns it off again
    EXPECT_EQ(ws->testing->graph.predicted_shown, 0);

    // A set without a graph: the overlay stays off.
    s.height_cm = 175;
    s.weight_kg = 75;
    s.reference = "Crapo";
    for (auto field : core::kStoredAdjustPercentages) (*ws->settings).*field = 100;
    ws->settings->adjust_fev1_fev6 = 100;
    ws->settings->fvc_adjust2 = 100;
    graph->predicted_graph_click(messages);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, "No graph for these predicted normals");
    EXPECT_EQ(ws->testing->graph.predicted_shown, 0);
    EXPECT_EQ(graph->main_surface().image(), graph->main_background().image());

    // A set with a graph draws the outline; a second press clears the values.
    s.reference = "NHANES III";
    graph->predicted_graph_click(messages);
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(ws->testing->graph.predicted_shown, 1);
    EXPECT_GT(ws->predicted->norm.pef_pred, 0);
    EXPECT_NE(graph->main_surface().image(), graph->main_background().image());
    graph->predicted_graph_click(messages);
    EXPECT_EQ(ws->testing->graph.predicted_shown, 0);
    EXPECT_EQ(ws->predicted->norm.pef_pred, 0);
    EXPECT_EQ(ws->predicted->norm.fvc_pred, 0);

    // SVC and MVV: nothing at all.
    for (const int type : {1, 2}) {
        ws->core->store.test_type = core::TestType{type};
        graph->predicted_graph_click(messages);
        EXPECT_EQ(ws->testing->graph.predicted_shown, 0);
    }
    EXPECT_EQ(messages.shown().size(), 2u);
}

// The button's second press takes the outline away again: what lay under it comes back, and what was drawn
// over it since stays.
TEST_F(MainGraphTest, PredictedOutlineIsTakenAwayAgainAndWhatWasDrawnLaterStays) {
    show(false);
    platform::ScriptedMessages messages;
    core::ses& s = ws->session;
    s.sex = 0;
    s.height_cm = 175;
    s.weight_kg = 75;
    s.test_year = 2026;
    s.birth_year = 1980;
    s.reference = "NHANES III";
    for (auto field : core::kStoredAdjustPercentages) (*ws->settings).*field = 100;
    ws->settings->adjust_fev1_fev6 = 100;
    ws->settings->fvc_adjust2 = 100;
    draw_across(200);  // under the outline
    const QImage before = graph->main_surface().image().copy();

    graph->predicted_graph_click(messages);
    ASSERT_EQ(ws->testing->graph.predicted_shown, 1);
    ASSERT_NE(graph->main_surface().image(), before);
    const int pef_y = 243 - static_cast<int>(std::lround(ws->predicted->norm.pef_pred * 15));
    ASSERT_LT(pef_y, 150);  // the outline rises above row 150, so the next line crosses it
    draw_across(150);       // over the outline

    graph->predicted_graph_click(messages);
    EXPECT_EQ(ws->testing->graph.predicted_shown, 0);
    EXPECT_TRUE(messages.shown().empty());
    const QImage& after = graph->main_surface().image();
    int differing = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            const QRgb expected = y == 150 ? qRgb(0xFF, 0, 0) : before.pixel(x, y);
            differing += after.pixel(x, y) == expected ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);

    // An outline the left graph's clearing took away: the second press leaves the cleared graph alone.
    graph->predicted_graph_click(messages);
    ASSERT_EQ(ws->testing->graph.predicted_shown, 1);
    graph->clear_left_graph();
    const QImage cleared = graph->main_surface().image().copy();
    graph->predicted_graph_click(messages);
    EXPECT_EQ(graph->main_surface().image(), cleared);
}

// Green pixels of the lower plot, where the trial box stands (the upper plot holds the trial's own
// quality drawing, whose last second and marks are green too).
int green_pixels(const platform::Surface& s) {
    int n = 0;
    for (int y = 260; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) == kTrialBoxColour ? 1 : 0;
    }
    return n;
}

TEST_F(MainGraphTest, VolumeTimeCurveBoxesOnlyATrialAfterTheBaseline) {
    show(false);
    int composite_shown = 0;
    graph->hooks().composite_changed = [&] { ++composite_shown; };
    core::test_record& t = ws->session->test(1);
    t.n_samples = 1000;
    for (int k = 0; k < 1000; ++k) t.vol_flow.push_back({k < 600 ? 0.0 : k > 700 ? 100.0 : k - 600.0, 0.0});
    t.samples.assign(1000, 512);
    t.curve_count = 1;
    t.curve_at(1).start_index = 100;
    t.curve_at(1).end_index = 400;  // before sample 480: no box
    graph->draw_test_volume_time(1, 1, 0x00FFFF);
    EXPECT_EQ(green_pixels(graph->volume_time_surface()), 0);
    EXPECT_EQ(graph->volume_time_surface().pixel(25, 500), 0x00FFFFu);
    EXPECT_EQ(ws->testing->graph.volume_time_lines.size(), 1000u - 8 - 5 + 1);

    graph->clear_vol_time();
    EXPECT_EQ(graph->volume_time_surface().image(), graph->volume_time_background().image());
    t.curve_at(1).start_index = 600;
    t.curve_at(1).end_index = 700;
    graph->draw_test_volume_time(1, 1, 0x00FFFF);
    // The box (29, 500) - (33, 409): its right edge.
    EXPECT_EQ(graph->volume_time_surface().pixel(33, 450), kTrialBoxColour);
    EXPECT_EQ(composite_shown, 3);  // each drawing and the clearing show the composite
}

// The composite's pictures are not made with the grid (the composite window is seldom open at start-up):
// the first drawing on the composite makes them, with the grid as it was asked for then, under what it
// draws. Here the grid was asked for in the dark scheme and the light one is chosen before the first drawing.
TEST_F(MainGraphTest, TheCompositeIsMadeAtItsFirstDrawingWithTheGridOfItsTime) {
    struct Path {
        const char* name;
        std::function<void(MainGraph&, workstation::Workstation&)> draw;
        platform::Rgb colour;
        int x, y;  // a pixel of the drawing
    };
    const platform::Rgb pen = 0xC0C0C0;
    const Path paths[] = {
        // End: the composite cleared, then the test's volume-time curve; its first 600 samples hold no
        // volume, so it starts along the lower plot's base at (25, 500).
        {"End",
         [](MainGraph& g, workstation::Workstation&) {
             g.clear_vol_time();
             g.draw_test_volume_time(1, 1, 0x00FFFF);
         },
         0x00FFFF, 25, 500},
        // A running test: Start's pen, then two samples of 5 and 6 L at vt_x 16.03 and 16.06, both at
        // x Trunc(16 * 1.235 + 0.5) + 10 = 30, y 500 - Trunc(300 / 1.5) = 300.
        {"live",
         [pen](MainGraph& g, workstation::Workstation& w) {
             g.start_live_pen(pen);
             LiveFeed feed{w.device->acquisition.live, g};
             feed.sample(5.0, -16.0);
             feed.sample(6.0, -17.0);
         },
         pen, 30, 300},
        // A recall: the best post test, in the post colour whatever the scheme.
        {"recall",
         [](MainGraph& g, workstation::Workstation& w) {
             w.session->best_post_test = 1;
             g.redraw_composite();
         },
         0xFF00FF, 25, 500},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        ws = std::make_unique<workstation::Workstation>();
        graph = std::make_unique<MainGraph>(*ws);
        core::test_record& t = ws->session->test(1);
        t.n_samples = 1000;
        for (int k = 0; k < 1000; ++k) {
            t.vol_flow.push_back({k < 600 ? 0.0 : k > 700 ? 100.0 : k - 600.0, 0.0});
        }
        t.samples.assign(1000, 512);
        t.curve_count = 1;
        t.curve_at(1).start_index = 600;
        t.curve_at(1).end_index = 700;
        t.best_exp_curve = 1;
        show(false);
        EXPECT_FALSE(graph->composite_made());
        graph->clear_vol_time();  // nothing drawn yet: nothing to clear, nothing made
        EXPECT_FALSE(graph->composite_made());

        ws->core->colour_inverted = 1;
        path.draw(*graph, *ws);
        ASSERT_TRUE(graph->composite_made());
        const platform::Surface& vt = graph->volume_time_surface();
        EXPECT_EQ(vt.pixel(path.x, path.y), path.colour);
        // The dark grid of the moment the grid was drawn: background, fine grid every 25 pixels, axes.
        EXPECT_EQ(vt.pixel(60, 120), 0x010101u);
        EXPECT_EQ(vt.pixel(50, 120), 0x202020u);
        EXPECT_EQ(vt.pixel(400, 250), 0xC8C8C8u);
        EXPECT_NE(graph->volume_time_background().pixel(path.x, path.y), path.colour);
        EXPECT_EQ(graph->volume_time_background().pixel(60, 120), 0x010101u);
    }
}

}  // namespace
}  // namespace spiro::testing
