#pragma once
// What the main graph does with the Workstation besides drawing, without widgets: a click on the graph (the
// test panel's choices, the tests ranked again, repeatability and grades), the grades of the session, the
// composite's re-analysis of the test awaiting Accept or Reject, the predicted-graph button, and the values
// the graph hands to the acquisition or keeps for a running test (its scale, the live zero line, the raw
// gauge's extremes, the sample rate the times block counts with). Also what the windows beside the graph
// compute: the composite window's curves and the values window's table.
//
// The graph supplies its drawing through MainGraphView; every member may be empty.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "testing/best_tests.h"
#include "testing/grades.h"
#include "testing/graph_geometry.h"
#include "testing/graph_mouse.h"
#include "testing/predicted_graph_button.h"
#include "testing/manoeuvre_panel.h"
#include "testing/values_table.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

struct MainGraphView {
    std::function<void()> clear_left_graph;
    std::function<void()> clear_right_graph;
    std::function<void()> update_showed_graphs;      // every slot's arrow from the store's shown flags
    std::function<void()> draw_shown_curves;         // the curves of every shown slot in the right graph
    std::function<void(int test)> draw_test_curves;  // a test's thumbnail
    std::function<void(int test, const std::string& text)> show_test_label;
    std::function<void(const testing::BestTests&)> show_best_tests;
    std::function<void(const testing::BestTestMarkers&)> refresh_best_markers;
    std::function<void(const testing::SessionGrades&)> show_grade;
    std::function<void()> redraw_composite;  // the composite window's surface, while the window is shown
};

// The grades of the session (repeatability from the store's fields), kept in the testing state.
testing::SessionGrades grade_tests(Workstation& ws);

// A mouse button down on the graph at pixel (x, y) of `scale`. Nothing while a test is recorded. Otherwise:
// the warning of the predicted area, new tests shown from now on, and while Start is not pressed the test
// panel's click (the slot's arrows and curves; a best-test choice ranks the tests again and shows the best
// tests' table, curves and markers); then repeatability, the grades, and the composite while it is shown.
void graph_clicked(Workstation& ws, const MainGraphView& view, const testing::GraphScale& scale, int x, int y,
                   platform::Messages& messages);

// One volume-time curve of the composite window.
struct CompositeCurve {
    int test = 0;
    int curve = 0;  // the test's best expiratory trial (0: none, the picture has no trial box)
    std::uint32_t colour = 0;
    bool post = false;  // drawn as a post-bronchodilator test
};

// What the composite window shows: the test awaiting Accept or Reject in the colour of its phase, after its
// MVV, and for its best trial its values and back-extrapolation, are computed again; otherwise the best pre
// test and the best post test.
std::vector<CompositeCurve> composite_curves(Workstation& ws);

// The predicted-graph button: the overlay toggled (with its warnings). `draw`: the outline to draw;
// `take_away`: the overlay was on and is off now.
struct PredictedGraphChange {
    std::optional<testing::PredictedOutline> draw;
    bool take_away = false;
};
PredictedGraphChange press_predicted_graph(Workstation& ws, platform::Messages& messages);

// The graph's scale from window units to pixels, with which the acquisition computes its live points.
void set_live_graph_scale(Workstation& ws, const testing::GraphScale& scale);

// The graph's drawing surfaces are made again at the paint box's next resize: the window is still being laid
// out, or the surfaces were freed.
void graph_surfaces_stale(Workstation& ws);
// At a resize of the paint box: true when the surfaces are to be made now (the first resize, or the first
// after graph_surfaces_stale), and from then on they count as made; false while they stand.
bool take_graph_surfaces_due(Workstation& ws);

// The live traces' pen colour, which Start takes from the scheme.
void set_live_curve_colour(Workstation& ws, std::uint32_t colour);

// The composite window's value lists, with their captions, taken from a test's volume-time picture (its
// lists are moved out).
void keep_volume_time_lists(Workstation& ws, testing::VolumeTimePicture& picture);

// One tick of the candle incentive's flames (testing::animate_candles) on the live feedback: false, and
// nothing moved, while the program closes or the candle picture is not loaded.
bool step_candle_animation(Workstation& ws, bool candles_loaded);
// Whether the candle picture was found and loaded at Start (the graph shows the incentive only then).
void candle_picture_loaded(Workstation& ws, bool loaded);

// The live flow-volume zero line back at its place (243 units): the predicted outline and the pointer's
// read-out measure from it.
void reset_live_zero_line(Workstation& ws);

// The raw-signal gauge's level for a smoothed sample (1024 - level), and the lowest and highest levels since
// Start, which the testing state keeps.
struct RawGaugeLevels {
    double level = 0, lowest = 0, highest = 0;
};
RawGaugeLevels raw_gauge_levels(Workstation& ws, int smoothed);

// The sample rate of the session, which the times block and the trial-quality table count with; a session
// without one takes the fallback rate (335 Hz) from now on.
std::int32_t session_sample_rate(Workstation& ws);

// The trial-quality table's origin: the live volume-time position doubles as it until Start sets it again.
void place_trial_quality_table(Workstation& ws, double x, double y);

// The values button: the patient's age and body-mass index worked out again before the table is shown.
void values_button_pressed(Workstation& ws);
// The values window's table of the session's tests with their predicted values (computed for it).
testing::ValuesTable values_table(Workstation& ws);

}  // namespace spiro::workstation
