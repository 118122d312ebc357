// A running test shown from the acquisition tick's own wakeup: the samples draw at once, and what waits for
// the display frame (the times block, the status line, the composite window and the paint box's changed
// areas) is shown at the end of the first tick that comes a frame's time (36 ms) after the last frame was
// due.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <memory>
#include <set>
#include <string>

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
        graph->hooks().composite_changed = [this] {
            ++composite_shown;
            ++composite_wholly_shown;
        };
        graph->hooks().composite_area_changed = [this](const QRect& area) {
            ++composite_shown;
            composite_area = area;
        };
        graph->start_live_pen(0xC0C0C0);
        graph->blit_main_graph();
        graph->frame_pacer().flush_now();  // the empty graph shown at 900 ms
        status_shown = composite_shown = composite_wholly_shown = 0;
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
    int status_shown = 0, composite_shown = 0, composite_wholly_shown = 0;
    QRect composite_area;  // the last area of the composite shown alone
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

    // Ticks 10 ms apart, frames 36 ms apart: samples at 1005 are shown by the tick at 1040, not at 1010,
    // 1020 or 1030.
    now = milliseconds(1005);
    sample(0.8, -4, 12);
    for (int ms : {1010, 1020, 1030}) {
        tick_at(ms);
        EXPECT_EQ(status_shown, 1) << ms;
        EXPECT_EQ(composite_shown, 1) << ms;
        EXPECT_TRUE(paint_box.has_changed_areas()) << ms;
    }
    // Meanwhile only the safety net is armed, beyond the next tick: due at 1036, 20 ms of grace.
    EXPECT_TRUE(graph->frame_pacer().timer_armed());
    EXPECT_GT(graph->frame_pacer().timer_delay(), milliseconds(1040 - 1005));
    tick_at(1040);
    EXPECT_EQ(status_shown, 2);
    EXPECT_EQ(composite_shown, 2);
    EXPECT_FALSE(paint_box.has_changed_areas());
    // The composite was shown whole once, with the trace's first point; since then only the
    // trace's new segment: from the second sample (0.6 L = 18 units, x 150 + 18 = 168, height 168 / 1.5 =
    // 112, y 500 - 112 = 388) to the third (0.8 L = 24 units, 174 / 1.5 = 116, y 384), both at x
    // trunc(16.09) * 1.235 + 0.5 = 20.26 -> 20, + 10 = 30.
    EXPECT_EQ(composite_wholly_shown, 1);
    EXPECT_EQ(composite_area, QRect(QPoint(30, 384), QPoint(30, 388)));

    // A tick with nothing new shows nothing.
    tick_at(1080);
    EXPECT_EQ(status_shown, 2);
    EXPECT_EQ(composite_shown, 2);
}

// The times block's numbers change with nearly every sample; a frame writes them only when 200 ms have
// passed since they were last written, a later frame writes the latest, and a drawing that must be complete
// at once (End's) writes them whatever the time. The curve is shown with every frame meanwhile.
TEST_F(MainGraphFrameTest, TheTimesAreWrittenFiveTimesASecondAndAtOnceWhenTheDrawingMustBeComplete) {
    ws->session->sample_rate = 100;  // so that n samples last n / 100 s
    const std::string seconds = " " + ws->texts->txt_s;
    platform::Surface& surface = graph->main_surface();
    surface.log_texts(true);
    // A number is written padded to its column: the text holds it.
    const auto written = [&](const std::string& text) {
        for (const platform::Surface::DrawnText& t : surface.drawn_texts())
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    };
    // Each sample 0.05 L on, so that the trace moves.
    const auto sample_of = [&](int samples) {
        ws->device->acquisition.live.vt_points = samples;
        surface.drawn_texts().clear();
        sample(0.5 + (samples - 100) / 20.0, -4, 10);
    };
    // The first frame of the test writes them (none were written in the last 200 ms): 100 / 100 = 1.00 s.
    sample_of(100);
    tick_at(1000);
    EXPECT_TRUE(written("1.00" + seconds));
    // A sample before each tick, ticks 10 ms apart. Frames are due every 36 ms from 1000 and run at the
    // first tick from then: due 1036, 1072, 1108, 1144, 1180 run at 1040, 1080, 1110, 1150, 1180. They
    // show the curve but leave the numbers: under 200 ms since 1000.
    const std::set<int> frames = {1040, 1080, 1110, 1150, 1180};
    for (int ms = 1010; ms <= 1210; ms += 10) {
        sample_of(100 + (ms - 1000) / 10);
        tick_at(ms);
        EXPECT_TRUE(surface.drawn_texts().empty()) << ms;
        EXPECT_EQ(paint_box.has_changed_areas(), frames.count(ms) == 0) << ms;
    }
    // The frame due at 1216 runs at 1220 and writes the latest sample's times, 122 samples: 1.22 s.
    sample_of(122);
    tick_at(1220);
    EXPECT_TRUE(written("1.22" + seconds));
    // A sample at 1230, before the frame due at 1252, would not show its time; End's drawing shows it at
    // once.
    sample_of(123);
    tick_at(1230);
    EXPECT_FALSE(written("1.23" + seconds));
    graph->show_now();
    EXPECT_TRUE(written("1.23" + seconds));
    EXPECT_FALSE(paint_box.has_changed_areas());
}

// A trace resting on its last pixel (the flow and volume standing still) draws nothing, so a frame has
// nothing of it to show; a sample that moves it has. Once anything else drew (the frame's times block), the
// resting pixel is drawn again, once.
TEST_F(MainGraphFrameTest, ATraceRestingOnItsPixelLeavesTheFrameNothingToShow) {
    sample(0.5, -4, 10);
    sample(0.6, -4, 10);
    tick_at(1000);
    ASSERT_FALSE(paint_box.has_changed_areas());
    sample(0.6, -4, 10);
    EXPECT_TRUE(paint_box.has_changed_areas());
    tick_at(1040);  // a frame without the times block (written at 1000)
    ASSERT_FALSE(paint_box.has_changed_areas());
    sample(0.6, -4, 10);
    EXPECT_FALSE(paint_box.has_changed_areas());
    sample(1.6, -4, 10);
    EXPECT_TRUE(paint_box.has_changed_areas());
}

TEST_F(MainGraphFrameTest, DrawingOutsideATestIsShownByTheSamePacer) {
    // A drawer outside the live feed (here the left graph cleared) marks its area on the paint box; the
    // graph's pacer shows it, with the frame's timer while no tick comes.
    graph->clear_left_graph();
    EXPECT_TRUE(paint_box.has_changed_areas());
    EXPECT_TRUE(graph->frame_pacer().waiting());
    EXPECT_EQ(graph->frame_pacer().timer_delay(), milliseconds(36));
    tick_at(1000);
    EXPECT_FALSE(paint_box.has_changed_areas());
}

// Counts the paint events of the object it watches.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(MainGraphFrameTest, AFrameOfARunningTestReachesTheWindowWithoutAPaint) {
    paint_box.show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    PaintCounter counter;
    paint_box.installEventFilter(&counter);
    sample(0.5, -4, 10);
    sample(0.6, -4, 11);
    tick_at(1000);
    EXPECT_FALSE(paint_box.has_changed_areas());
    EXPECT_EQ(counter.paints, 0);
    // The window's picture is the graph's, the new trace included.
    const auto* picture = dynamic_cast<const QImage*>(paint_box.backingStore()->paintDevice());
    ASSERT_NE(picture, nullptr);
    int differing = 0;
    for (int y = 0; y < 455; ++y)
        for (int x = 0; x < 788; ++x)
            if ((picture->pixel(x, y) & 0xFFFFFF) != at(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace spiro::testing
