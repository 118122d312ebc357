/*
 * The main window's graph actions on the Workstation, each moving view events into the testing,
 * device and session state and handing results back through hooks. graph_clicked is the central
 * path: it handles a panel hit, recalculates the best tests, then recomputes variance and grade.
 * Every view hook goes through `call`, so an empty hook is skipped. Stale graph surfaces use a
 * one-shot flag that graph_surfaces_stale sets and take_graph_surfaces_due consumes.
 */
#include "workstation/main_graph_actions.h"

#include <algorithm>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "predicted/predicted_state.h"
#include "testing/analysis_series.h"
#include "testing/back_extrapolation.h"
#include "testing/candle_animation.h"
#include "testing/repeatability.h"
#include "testing/testing_state.h"
#include "testing/trial_parameters.h"
#include "workstation/hook_call.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace {

// The colour of post-test curves in the composite view, used both for the awaited test in post
// mode and for the best post test.
constexpr std::uint32_t kPostColour = 0xFF00FF;

// Test numbers run from 1 to kMaxTests; 0 stands for no test, so for example a best_pre_test of 0
// adds no curve.
bool stored_test(int test) {
    return test >= 1 && test <= core::kMaxTests;
}

}  // namespace

testing::SessionGrades grade_tests(Workstation& ws) {
    // The grades are kept in the testing state as well as returned, so code that reads `grade_pre`
    // or `grade_post` later sees this grading.
    testing::SessionGrades grades = testing::grade_session(ws.session, ws.settings->spiro_mode, ws.texts);
    ws.testing->grade_pre = grades.grade_pre;
    ws.testing->grade_post = grades.grade_post;
    return grades;
}

void graph_clicked(Workstation& ws, const MainGraphView& view, const testing::GraphScale& scale, int x, int y,
                   platform::Messages& messages) {
    testing::TestingState& t = ws.testing;
    // No click is handled while a test runs, and the function returns before it changes any state.
    if (t.test_running == 1) return;
    // A click in the predicted area only warns; the click is still handled.
    if (testing::in_predicted_click_area(x, y, scale))
        messages.warning(ws.texts->txt_patient_details_not_entered);
    ws.core->store.show_new_tests = 1;
    core::ses& s = ws.session;
    if (t.start_pressed == 0) {
        const testing::PanelClickOutcome click = testing::apply_panel_click(
            testing::panel_hit(x, y, scale), s, ws.core->store, t, ws.device->link.debug_level);
        if (click.redraw) {
            call(view.clear_right_graph);
            call(view.update_showed_graphs);
            call(view.draw_test_curves, click.test);
            if (click.best) {
                call(view.clear_left_graph);
                // The tests are recalculated before the label and best markers are shown;
                // fill_best_tests runs only after the view has shown them.
                testing::recalculate_tests(s, t.extrapolation_mode);
                call(view.show_test_label, s.test_count,
                     s.test(std::clamp(s.test_count, 1, core::kMaxTests)).time_text);
                call(view.show_best_tests, testing::shown_best_tests(s));
                call(view.refresh_best_markers, testing::best_test_markers(s));
                testing::fill_best_tests(s);
            }
            call(view.draw_shown_curves);
        }
    }
    // Variance and grade are recomputed on every click that is not ignored, even when the start
    // button was pressed and no panel click was applied.
    testing::find_variance(s);
    call(view.show_grade, grade_tests(ws));
    if (t.vt_window_shown == 1) call(view.redraw_composite);
}

std::vector<CompositeCurve> composite_curves(Workstation& ws) {
    core::ses& s = ws.session;
    const bool light = ws.core->colour_inverted == 1;
    std::vector<CompositeCurve> curves;
    // While a result awaits acceptance, only the just-measured test (next_test) is shown. Values
    // and back extrapolation are computed only for a curve number above 0, yet the entry is added
    // even when the curve is 0.
    if (ws.testing->awaiting_accept == 1) {
        const int test = s.next_test;
        if (stored_test(test)) {
            testing::find_mvv(s, test);
            const int curve = s.test(test).best_exp_curve;
            if (curve > 0) {
                testing::find_values(s, test, curve);
                testing::back_extrapolate(s, test, curve, ws.testing->extrapolation_mode);
            }
            const bool post = ws.core->store.post_mode != 0;
            curves.push_back({test, curve, post ? kPostColour : testing::test_colour(light, false), post});
        }
    } else {
        if (stored_test(s.best_pre_test))
            curves.push_back({s.best_pre_test, s.test(s.best_pre_test).best_exp_curve,
                              testing::test_colour(light, false), false});
        if (stored_test(s.best_post_test))
            curves.push_back({s.best_post_test, s.test(s.best_post_test).best_exp_curve, kPostColour, true});
    }
    return curves;
}

PredictedGraphChange press_predicted_graph(Workstation& ws, platform::Messages& messages) {
    const bool was_shown = ws.testing->graph.predicted_shown;
    PredictedGraphChange change;
    change.draw = testing::toggle_predicted_graph(
        {ws.testing->graph, ws.session, ws.settings, ws.core->store.test_type, ws.predicted->norm, ws.texts},
        messages);
    // take_away is true only when the toggle asks for no drawing and the graph was shown before
    // but is not now.
    change.take_away = !change.draw && was_shown && !ws.testing->graph.predicted_shown;
    return change;
}

void set_live_graph_scale(Workstation& ws, const testing::GraphScale& scale) {
    device::LiveFeedbackState& live = ws.device->acquisition.live;
    live.graph_x_scale = scale.x;
    live.graph_y_scale = scale.y;
}

void reset_live_zero_line(Workstation& ws) {
    ws.device->acquisition.live.fv_zero_y = testing::kZeroFlowY;
}

RawGaugeLevels raw_gauge_levels(Workstation& ws, int smoothed) {
    testing::TestingState& t = ws.testing;
    // The smoothed reading is inverted: 1000 gives 24. The low and high marks are running extremes
    // across calls and are never reset here.
    const double level = 1024 - smoothed;
    t.amp_low = std::min(t.amp_low, level);
    t.amp_high = std::max(t.amp_high, level);
    return {level, t.amp_low, t.amp_high};
}

std::int32_t session_sample_rate(Workstation& ws) {
    core::ses& s = ws.session;
    // A rate of 0 is replaced by the fallback rate and written back into the session, so later
    // readers see the fallback too.
    if (s.sample_rate == 0) s.sample_rate = testing::kFallbackSampleRate;
    return s.sample_rate;
}

void place_trial_quality_table(Workstation& ws, double x, double y) {
    ws.device->acquisition.live.vt_x = x;
    ws.device->acquisition.live.vt_y = y;
}

void values_button_pressed(Workstation& ws) {
    core::derive_age_and_bmi(ws.session);
}

testing::ValuesTable values_table(Workstation& ws) {
    testing::ValuesContext context;
    context.work_mode = ws.core->store.work_mode;
    context.test_type = ws.core->store.test_type;
    context.session_calibration_shown = ws.core->session_calibration_shown;
    context.calibration_replay = ws.core->store.calibration_replay;
    return testing::show_numbers(ws.session, ws.predicted->norm, ws.predicted->gli, ws.settings, context,
                                 ws.texts);
}

void graph_surfaces_stale(Workstation& ws) {
    ws.testing->graph.resize_done = false;
}

// Returns true once after graph_surfaces_stale, then false until surfaces are marked stale again.
bool take_graph_surfaces_due(Workstation& ws) {
    if (ws.testing->graph.resize_done) return false;
    ws.testing->graph.resize_done = true;
    return true;
}

void set_live_curve_colour(Workstation& ws, std::uint32_t colour) {
    ws.testing->graph.curve_colour = colour;
}

void keep_volume_time_lists(Workstation& ws, testing::VolumeTimePicture& picture) {
    testing::GraphState& g = ws.testing->graph;
    g.vt_list_captions = {"Volume vs. Time", "Flow vs. Time"};
    // The picture's lists are moved out, so the caller's `picture` is left with moved-from
    // vectors.
    g.volume_time_lines = std::move(picture.volume_lines);
    g.flow_time_lines = std::move(picture.flow_lines);
    g.time_lines = std::move(picture.time_lines);
}

bool step_candle_animation(Workstation& ws, bool candles_loaded) {
    // The animation is told that the program is closing when `app_closing` is 1.
    return testing::animate_candles(ws.device->acquisition.live, ws.core->app_closing == 1, candles_loaded);
}

void candle_picture_loaded(Workstation& ws, bool loaded) {
    ws.testing->graph.candles_loaded = loaded;
}

}  // namespace spiro::workstation
