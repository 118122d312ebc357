// A blow of the simulated spirometer streamed through the running program's acquisition, in virtual time,
// drawn live on the main graph and the volume-time surface. The pictures are written to PNG files in the
// test's temporary folder, or for review where $SPIRO_TEST_PICTURES says (test::picture_file).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/acquisition_tick.h"
#include "device/btps.h"
#include "device/builtin_calibration.h"
#include "device/device_state.h"
#include "device/flow_conversion.h"
#include "device/report_ring.h"
#include "simulated_spirometer_shell.h"
#include "support/temp_folder.h"
#include "testing/graph_geometry.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/testing_state.h"
#include "ui/device/status_bar_view.h"
#include "ui/testing/volume_time_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

using std::chrono::milliseconds;

class LiveGraphTest : public SimulatedSpirometerShellTest {
  protected:
    LiveGraphTest() {
        make_shell();
        shell->start();
        shell->devices()->start();  // as after the main window's first paint
    }

    // Each 10 ms step gives the devices' read threads a moment to hand their reports over (about one
    // report of a 335 Hz spirometer).
    void advance(milliseconds duration) {
        for (milliseconds t{0}; t < duration; t += milliseconds(10)) {
            time.advance(milliseconds(10));
            QElapsedTimer clock;
            clock.start();
            while (clock.nsecsElapsed() < 2'000'000) {
                QApplication::processEvents(QEventLoop::AllEvents, 1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }

    // What Start does for the acquisition and the live traces.
    void start_recording() {
        ws().core->store.work_mode = core::WorkMode::testing;
        core::ses& s = ws().session;
        device::set_builtin_coefficients(s);
        s.sample_rate = ws().device->link.device_sample_rate;
        s.pressure = 760;
        s.room_temp = 22;
        s.flow_temp = 32;
        device::compute_session_continuations(s);
        device::set_session_btps_factors(s);
        device::drop_pending_reports(ws().device->ring);
        device::reset_acquisition_for_start(ws().device->acquisition);
        device::reserve_test_record(s.test(s.next_test), s.sample_rate);
        shell->main_window().main_graph().start_live_pen(testing::scheme_colours(false).live);
        ws().testing->test_running = 1;
        ws().testing->acquiring = 1;
        ws().testing->test_finished = 0;
    }
};

// Pixels of `colour` in x1..x2-1, y1..y2-1 that the clean background does not have.
int drawn(const platform::Surface& s, const platform::Surface& back, platform::Rgb colour, int x1, int y1,
          int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) n += s.pixel(x, y) == colour && back.pixel(x, y) != colour ? 1 : 0;
    }
    return n;
}

TEST_F(LiveGraphTest, SimulatedBlowIsDrawnLiveOnBothGraphs) {
    ws().core->colour_inverted = 0;
    testing::MainGraph& graph = shell->main_window().main_graph();
    QApplication::processEvents();  // the graphs are laid out just after the first show
    ASSERT_TRUE(graph.main_surface().has_size());
    EXPECT_EQ(graph.main_surface().width(), shell->main_window().paint_box().width());
    EXPECT_EQ(graph.main_surface().height(), shell->main_window().paint_box().height());
    const testing::GraphScale scale = graph.scale();
    EXPECT_EQ(ws().device->acquisition.live.graph_x_scale, scale.x);
    // The composite's pictures are made by the test's first drawing on them, not at start-up.
    EXPECT_FALSE(graph.composite_made());

    // Once the test records, the person at the spirometer rests for 3 s (Start's baseline), blows out 4.2 L
    // at 8.5 L/s, then breathes in. The device timer (100 ms) negotiates with it first.
    for (int i = 0; i < 100 && ws().device->link.device_ready == 0; ++i) {
        advance(milliseconds(100));
        shell->devices()->device_timer_tick();
    }
    ASSERT_EQ(ws().device->link.device_ready, 1);
    const int handled_before_test = time.events_processed();
    start_recording();
    advance(milliseconds(18000));
    // Each tick took one report or two, in no time of the virtual clock: none handled window messages from
    // inside itself (the event loop handles them between ticks).
    EXPECT_EQ(time.events_processed(), handled_before_test);
    // Reports still on their way (a busy machine) reach the ring and the acquisition timer's ticks.
    for (int i = 0; i < 100; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(milliseconds(5));
    }
    ws().testing->acquiring = 0;
    ws().testing->test_running = 0;

    const core::test_record& t = ws().session->test(ws().session->next_test);
    ASSERT_GT(t.n_samples, 4000);
    double most = 0;
    for (int k = 0; k < t.n_samples; ++k)
        most = std::max(most, t.vol_flow[static_cast<std::size_t>(k)].volume);
    EXPECT_GT(most / 30, 3.5);  // litres exhaled

    graph.main_surface().save_png(test::picture_file(home, "live_blow_main.png").string());
    graph.volume_time_surface().save_png(test::picture_file(home, "live_blow_volume_time.png").string());

    // The flow-volume trace: exhaled (right of x 150, above the zero line) in the left graph, nothing drawn
    // beyond it; the flow stayed inside the graph.
    const platform::Surface& main = graph.main_surface();
    const platform::Rgb pen = testing::scheme_colours(false).live;
    const int left = scale.px(150), right = scale.px(300), zero = scale.py(243);
    const platform::Surface& back = graph.main_background();
    EXPECT_GT(drawn(main, back, pen, left, 0, right + 1, zero), 100);
    EXPECT_EQ(drawn(main, back, pen, right + 1, 0, main.width(), main.height()), 0);
    EXPECT_EQ(ws().device->acquisition.live.acq_query_flag, 0);
    // The volume-time trace rises above its start at y 500 - 150 / 1.5 = 400 (no volume).
    EXPECT_GT(drawn(graph.volume_time_surface(), graph.volume_time_background(), pen, 20, 0, 800, 395), 50);

    // End's analysis, then the test's volume-time curve with a box around its best expiration on the
    // composite window.
    testing::analyse_ended_test(ws().session, ws().session->next_test, {});
    ASSERT_GT(t.best_exp_curve, 0);
    auto* composite = dynamic_cast<testing::VolumeTimeWindow*>(shell->window("Form12"));
    ASSERT_NE(composite, nullptr);
    ws().session->best_pre_test = ws().session->next_test;
    composite->toolbar_button();
    ASSERT_TRUE(composite->isVisible());
    EXPECT_GT(drawn(graph.volume_time_surface(), graph.volume_time_background(), testing::kTrialBoxColour, 25,
                    260, 800, 501),
              20);
    EXPECT_GT(composite->list_model(1).rowCount(), 4000);
    // The trial's own drawing on the upper plot: its last second and the back-extrapolation marks in green,
    // the table's labels in white from x 560, y 35 on, its pre values (aqua trial colour) from x 655.
    EXPECT_GT(drawn(graph.volume_time_surface(), graph.volume_time_background(), 0x008000, 25, 0, 460, 255),
              10);
    EXPECT_GT(drawn(graph.volume_time_surface(), graph.volume_time_background(), 0xFFFFFF, 560, 35, 650, 155),
              0);
    EXPECT_GT(
        drawn(graph.volume_time_surface(), graph.volume_time_background(), 0x00FFFF, 655, 35, 705, 155) +
            drawn(graph.volume_time_surface(), graph.volume_time_background(), 0xFF0000, 655, 35, 705, 155),
        0);
    graph.volume_time_surface().save_png(test::picture_file(home, "composite_volume_time.png").string());
    composite->grab().save(QString::fromStdString(test::picture_file(home, "composite_window.png").string()));
}

// The status line of the running program follows the acquisition: while the baseline is sought the progress
// bar shows its red baseline colours, once the baseline is found the blue recording colours.
TEST_F(LiveGraphTest, TheProgressBarShowsTheBaselinePhaseThenTheRecording) {
    testing::MainGraph& graph = shell->main_window().main_graph();
    device::StatusBarView& bar = shell->main_window().status_bar_view();
    QApplication::processEvents();
    std::vector<bool> shown_red;  // the bar's look each time the graph showed the status line
    const auto shown = graph.hooks().status_changed;
    graph.hooks().status_changed = [&, shown] {
        shown();
        shown_red.push_back(bar.progress()->baseline_phase());
    };
    for (int i = 0; i < 100 && ws().device->link.device_ready == 0; ++i) {
        advance(milliseconds(100));
        shell->devices()->device_timer_tick();
    }
    ASSERT_EQ(ws().device->link.device_ready, 1);
    start_recording();
    advance(milliseconds(12000));
    graph.frame_pacer().flush_now();
    ASSERT_FALSE(shown_red.empty());
    EXPECT_TRUE(shown_red.front());
    EXPECT_FALSE(shown_red.back());
    EXPECT_EQ(ws().device->link.status_bar.progress_baseline, 0);
}

}  // namespace
}  // namespace spiro::app
