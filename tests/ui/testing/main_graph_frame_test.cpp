// A running test shown from the acquisition tick's own wakeup: the samples draw at once, and what waits for
// the display frame (the times block, the status line, the composite window and the paint box's changed
// areas) is shown at the end of the first tick that comes a frame's time after the last frame.
#include <gtest/gtest.h>

#include <memory>

#include "device/device_state.h"
#include "device/live_feedback.h"
#include "main_graph_fixture.h"
#include "ui/platform/surface_view.h"
#include "workstation/workstation.h"

namespace spiro::testing {
namespace {

using std::chrono::milliseconds;

class MainGraphFrameTest : public MainGraphFixture {
  protected:
    MainGraphFrameTest() {
        paint_box.resize(788, 455);
        graph->set_paint_box(&paint_box);
        graph->resize_paint_box(788, 455);
        graph->frame_pacer().set_clock([this] { return platform::FramePacer::Clock::time_point{} + now; });
        graph->hooks().status_changed = [this] { ++status_shown; };
        graph->hooks().composite_changed = [this] { ++composite_shown; };
        graph->start_live_pen(0xC0C0C0);
        graph->blit_main_graph();
        graph->frame_pacer().flush_now();  // the empty graph shown at 900 ms
        status_shown = composite_shown = 0;
    }
    ~MainGraphFrameTest() override { graph.reset(); }

    // One sample of a blow (volume L, flow L/s), as the acquisition feeds it, with the progress it reports.
    void sample(double volume, double flow, int progress) {
        device::LiveSampleInput in;
        in.volume = volume;
        in.signed_flow = flow;
        device::feed_live_sample(ws->device->acquisition.live, in, *graph);
        graph->progress(progress);
    }
    void tick_at(int ms) {
        now = milliseconds(ms);
        graph->tick_ended();
    }

    platform::SurfaceView paint_box;
    milliseconds now{900};
    int status_shown = 0, composite_shown = 0;
};

TEST_F(MainGraphFrameTest, TheTickShowsWhatWaitsOnceAFrameIsDue) {
    // The first tick after samples shows them: the last frame was 100 ms ago.
    sample(0.5, -4, 10);
    sample(0.6, -4, 11);
    EXPECT_TRUE(paint_box.has_changed_areas());
    tick_at(1000);
    EXPECT_EQ(status_shown, 1);
    EXPECT_EQ(composite_shown, 1);
    EXPECT_FALSE(paint_box.has_changed_areas());
    EXPECT_FALSE(graph->frame_pacer().waiting());

    // Ticks 10 ms apart: samples at 1005 are shown by the tick at 1020 (20 ms after the frame), not at 1010.
    now = milliseconds(1005);
    sample(0.8, -4, 12);
    tick_at(1010);
    EXPECT_EQ(status_shown, 1);
    EXPECT_EQ(composite_shown, 1);
    EXPECT_TRUE(paint_box.has_changed_areas());
    // Meanwhile only the safety net is armed, beyond the next tick: due at 1016, 20 ms of grace.
    EXPECT_TRUE(graph->frame_pacer().timer_armed());
    EXPECT_GT(graph->frame_pacer().timer_delay(), milliseconds(1020 - 1005));
    tick_at(1020);
    EXPECT_EQ(status_shown, 2);
    EXPECT_EQ(composite_shown, 2);
    EXPECT_FALSE(paint_box.has_changed_areas());
    EXPECT_FALSE(graph->frame_pacer().timer_armed());

    // A tick with nothing new shows nothing.
    tick_at(1040);
    EXPECT_EQ(status_shown, 2);
    EXPECT_EQ(composite_shown, 2);
}

TEST_F(MainGraphFrameTest, DrawingOutsideATestIsShownByTheSamePacer) {
    // A drawer outside the live feed (here the left graph cleared) marks its area on the paint box; the
    // graph's pacer shows it, with the frame's timer while no tick comes.
    graph->clear_left_graph();
    EXPECT_TRUE(paint_box.has_changed_areas());
    EXPECT_TRUE(graph->frame_pacer().waiting());
    EXPECT_EQ(graph->frame_pacer().timer_delay(), milliseconds(16));
    tick_at(1000);
    EXPECT_FALSE(paint_box.has_changed_areas());
}

}  // namespace
}  // namespace spiro::testing
