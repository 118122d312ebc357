// The main graph's workflow without a window: a click on the graph asks the view for its drawing in the
// window's order and changes the session only outside a test; the composite's curves re-analyse the test
// awaiting Accept again; the grades, the raw gauge and the sample rate the graph keeps in the Workstation.
#include "workstation/main_graph_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/device_state.h"
#include "platform/scripted_messages.h"
#include "testing/best_test_fixture.h"
#include "testing/testing_state.h"
#include "workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

class MainGraphActionsTest : public ::testing::Test {
  protected:
    MainGraphActionsTest() {
        *ws->session = *testing::fixture::five_pre_tests();
        view.clear_left_graph = [this] { calls.push_back("clear left"); };
        view.clear_right_graph = [this] { calls.push_back("clear right"); };
        view.update_showed_graphs = [this] { calls.push_back("arrows"); };
        view.draw_shown_curves = [this] { calls.push_back("shown curves"); };
        view.draw_test_curves = [this](int test) { calls.push_back("thumbnail " + std::to_string(test)); };
        view.show_test_label = [this](int test, const std::string&) {
            calls.push_back("label " + std::to_string(test));
        };
        view.show_best_tests = [this](const testing::BestTests& b) {
            calls.push_back("best " + std::to_string(b.pre) + "/" + std::to_string(b.pre_ins));
        };
        view.refresh_best_markers = [this](const testing::BestTestMarkers&) { calls.push_back("markers"); };
        view.show_grade = [this](const testing::SessionGrades&) { calls.push_back("grade"); };
        view.redraw_composite = [this] { calls.push_back("composite"); };
    }

    std::unique_ptr<Workstation> ws = std::make_unique<Workstation>();
    platform::ScriptedMessages messages;
    MainGraphView view;
    std::vector<std::string> calls;
    // The graph at its design size: one pixel a window unit.
    const testing::GraphScale scale = testing::graph_scale_for(788, 455);
};

TEST_F(MainGraphActionsTest, ABestTestPickRanksAgainAndAsksForTheDrawingInTheWindowsOrder) {
    ws->testing->vt_window_shown = 1;
    // The lower half of test 4's row in the marker column: test 4's inspiration is picked.
    graph_clicked(*ws, view, scale, 670, 340, messages);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"clear right", "arrows", "thumbnail 4", "clear left", "label 5",
                                        "best 5/4", "markers", "shown curves", "grade", "composite"}));
    EXPECT_EQ(ws->session->chosen_pre_ins_test, 4);
    EXPECT_EQ(ws->core->store.show_new_tests, 1);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MainGraphActionsTest, AClickDuringATestOrAfterStartChangesNoChoice) {
    struct Case {
        const char* what;
        int running, start_pressed;
        std::vector<std::string> calls;
        std::uint8_t show_new_tests;
    };
    const std::vector<Case> cases = {
        {"recording", 1, 0, {}, 0},
        {"Start pressed, not recording", 0, 1, {"grade"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        ws->core->store.show_new_tests = 0;
        ws->testing->test_running = c.running;
        ws->testing->start_pressed = c.start_pressed;
        graph_clicked(*ws, view, scale, 670, 340, messages);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ws->core->store.show_new_tests, c.show_new_tests);
        EXPECT_EQ(ws->session->chosen_pre_ins_test, 0);
    }
}

TEST_F(MainGraphActionsTest, WithNoTestAwaitingAcceptTheCompositeShowsTheBestPreAndPostTests) {
    // No test waits: the best pre test in the scheme's pre colour, the best post test in fuchsia.
    ws->session->best_pre_test = 5;
    ws->session->best_post_test = 2;
    ws->session->test(2).post = 1;
    ws->core->colour_inverted = 1;  // light: pre tests blue
    std::vector<CompositeCurve> curves = composite_curves(*ws);
    ASSERT_EQ(curves.size(), 2U);
    EXPECT_EQ(curves[0].test, 5);
    EXPECT_EQ(curves[0].colour, 0x0000FFu);
    EXPECT_EQ(curves[1].test, 2);
    EXPECT_EQ(curves[1].colour, 0xFF00FFu);
}

TEST(MainGraphComposite, TheTestAwaitingAcceptIsAnalysedAgainAndShownInItsPhasesColour) {
    // A blow of 4 L recorded and ended: it awaits Accept or Reject.
    WorkflowFixture f;
    f.blow(4.0);
    Workstation& ws = f.ws();
    ASSERT_EQ(ws.testing->awaiting_accept, 1);
    const int test = ws.session->next_test;
    core::test_record& t = ws.session->test(test);
    ASSERT_GT(t.best_exp_curve, 0);
    // Its best trial's values are computed again from the samples: an FVC spoilt here comes back as End
    // computed it (litres of the blow).
    const double ended_fvc = t.curve_at(t.best_exp_curve).fvc;
    EXPECT_GT(ended_fvc, 3.5);
    t.curve_at(t.best_exp_curve).fvc = 0;
    ws.core->store.post_mode = 1;
    const std::vector<CompositeCurve> curves = composite_curves(ws);
    ASSERT_EQ(curves.size(), 1U);
    EXPECT_EQ(curves[0].test, test);
    EXPECT_EQ(curves[0].curve, t.best_exp_curve);
    EXPECT_EQ(curves[0].colour, 0xFF00FFu);  // post mode: fuchsia
    EXPECT_DOUBLE_EQ(t.curve_at(t.best_exp_curve).fvc, ended_fvc);
}

TEST_F(MainGraphActionsTest, GradesAndTheLiveValuesAreKeptInTheWorkstation) {
    const testing::SessionGrades grades = grade_tests(*ws);
    EXPECT_EQ(ws->testing->grade_pre, grades.grade_pre);
    EXPECT_EQ(ws->testing->grade_post, grades.grade_post);

    // The gauge level is 1024 - smoothed; the lowest and highest levels since Start follow it.
    ws->testing->amp_low = 10000;
    ws->testing->amp_high = 0;
    const struct {
        int smoothed;
        double level, lowest, highest;
    } samples[] = {{524, 500, 500, 500}, {924, 100, 100, 500}, {124, 900, 100, 900}, {524, 500, 100, 900}};
    for (const auto& s : samples) {
        const RawGaugeLevels l = raw_gauge_levels(*ws, s.smoothed);
        EXPECT_EQ(l.level, s.level);
        EXPECT_EQ(l.lowest, s.lowest);
        EXPECT_EQ(l.highest, s.highest);
    }
    EXPECT_EQ(ws->testing->amp_low, 100);
    EXPECT_EQ(ws->testing->amp_high, 900);

    // A session without a sample rate counts with 335 Hz from now on; a known rate stays.
    ws->session->sample_rate = 0;
    EXPECT_EQ(session_sample_rate(*ws), 335);
    EXPECT_EQ(ws->session->sample_rate, 335);
    ws->session->sample_rate = 1000;
    EXPECT_EQ(session_sample_rate(*ws), 1000);

    // The graph's scale and zero line reach the acquisition's live feedback.
    set_live_graph_scale(*ws, testing::graph_scale_for(900, 500));
    EXPECT_NEAR(ws->device->acquisition.live.graph_x_scale, 900.0 / 788, 1e-12);
    ws->device->acquisition.live.fv_zero_y = 100;
    reset_live_zero_line(*ws);
    EXPECT_EQ(ws->device->acquisition.live.fv_zero_y, 243);
}

TEST(MainGraphSurfaces, TheSurfacesAreMadeAtTheFirstResizeAndAgainOnlyAfterTheyWentStale) {
    auto ws = std::make_unique<Workstation>();
    EXPECT_TRUE(take_graph_surfaces_due(*ws));   // the paint box's first resize
    EXPECT_FALSE(take_graph_surfaces_due(*ws));  // later resizes change the scales only
    graph_surfaces_stale(*ws);                   // the window is still laid out, or the surfaces were freed
    EXPECT_TRUE(take_graph_surfaces_due(*ws));
    EXPECT_FALSE(take_graph_surfaces_due(*ws));
}

TEST(MainGraphComposite, TheValueListsOfAPictureAreKeptWithTheirCaptions) {
    auto ws = std::make_unique<Workstation>();
    testing::VolumeTimePicture picture;
    picture.volume_lines = {"0.00", "1.25"};
    picture.flow_lines = {"0.00", "3.10"};
    picture.time_lines = {"0.000", "0.003"};
    keep_volume_time_lists(*ws, picture);
    const testing::GraphState& g = ws->testing->graph;
    EXPECT_EQ(g.vt_list_captions, (std::vector<std::string>{"Volume vs. Time", "Flow vs. Time"}));
    EXPECT_EQ(g.volume_time_lines, (std::vector<std::string>{"0.00", "1.25"}));
    EXPECT_EQ(g.flow_time_lines, (std::vector<std::string>{"0.00", "3.10"}));
    EXPECT_EQ(g.time_lines, (std::vector<std::string>{"0.000", "0.003"}));
}

TEST(CandleAnimation, TheFlamesMoveOnlyWithTheirPictureAndNotWhileTheProgramCloses) {
    const struct {
        const char* name;
        bool closing, loaded, moves;
    } cases[] = {
        {"running", false, true, true}, {"closing", true, true, false}, {"no picture", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = std::make_unique<Workstation>();
        device::LiveFeedbackState& live = ws->device->acquisition.live;
        live.candle_height[1] = 10;  // a burning flame going up two frames a tick: 10 + 2 = 12
        live.candle_dir[1] = 1;
        live.candle_step[1] = 2;
        ws->core->app_closing = c.closing ? 1 : 0;
        EXPECT_EQ(step_candle_animation(*ws, c.loaded), c.moves);
        EXPECT_EQ(live.candle_height[1], c.moves ? 12 : 10);
    }
}

}  // namespace
}  // namespace spiro::workstation
