// The volume-time composite window: its background in both schemes, the lists and their clipboard copy,
// the test-data export, and the toolbar button with the shown flag.
#include "ui/testing/volume_time_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QRegion>
#include <filesystem>
#include <memory>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/device_state.h"
#include "device/live_feedback.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "testing/testing_state.h"
#include "ui/testing/main_graph.h"
#include "workstation/workstation.h"

namespace spiro::testing {
namespace {

class VolumeTimeWindowTest : public test::WindowTest {
  protected:
    MainGraph graph{*ws};
    VolumeTimeWindow window{context};

    VolumeTimeWindowTest() {
        window.connect_graph(graph);
        graph.resize_paint_box(788, 455);
    }

    // Test `number`: 1000 samples, volume rising `step` units a sample from sample 600 to 700, a trial over
    // that rise whose start and end volumes the analysis recorded.
    void store_test(int number, bool post, double step = 1) {
        core::test_record& t = ws->session->test(number);
        t.n_samples = 1000;
        for (int k = 0; k < 1000; ++k) {
            const double v = step * (k < 600 ? 0.0 : k > 700 ? 100.0 : k - 600.0);
            t.vol_flow.push_back({v, -1.0});
        }
        t.samples.assign(1000, 512);
        t.post = post ? 1 : 0;
        t.curve_count = 1;
        t.curve_at(1).start_index = 600;
        t.curve_at(1).end_index = 700;
        t.curve_at(1).peak = -1;
        t.curve_at(1).expiratory = 1;
        t.curve_at(1).start_volume = 0;
        t.curve_at(1).end_volume = 100 * step;
        t.best_exp_curve = 1;
    }
    // Pixels of the lower plot that differ from the clean background in `colour`.
    int drawn(platform::Rgb colour) {
        int n = 0;
        for (int y = 260; y <= 500; ++y) {
            for (int x = 26; x < 800; ++x) {
                n += graph.volume_time_surface().pixel(x, y) == colour &&
                             graph.volume_time_background().pixel(x, y) != colour
                         ? 1
                         : 0;
            }
        }
        return n;
    }
};

TEST_F(VolumeTimeWindowTest, BackgroundGridAndAxesInBothSchemes) {
    store_test(1, false);
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        graph.draw_test_volume_time(1, 1, 0x00FFFF);
        ws->core->colour_inverted = light ? 1 : 0;
        graph.draw_main_grid();
        // What the window shows: the composite, drawn on before, is drawn again at once with the grid.
        const platform::Surface& vt = *window.paint_box().surface();
        const platform::Rgb axis = light ? 0x646464 : 0xC8C8C8;
        const platform::Rgb grid = light ? 0xC8C8C8 : 0x202020;
        const platform::Rgb background = light ? 0xF5F5F5 : 0x010101;
        for (const int y : {0, 250, 500}) EXPECT_EQ(vt.pixel(400, y), axis) << y;
        EXPECT_EQ(vt.pixel(25, 120), axis);  // the left edge
        EXPECT_EQ(vt.pixel(50, 120), grid);  // fine grid every 25 pixels
        EXPECT_EQ(vt.pixel(400, 225), grid);
        EXPECT_EQ(vt.pixel(60, 120), background);
        EXPECT_EQ(vt.pixel(30, 518), background);  // below the lower plot
        EXPECT_EQ(vt.pixel(800 - 1, 515), background);
        EXPECT_EQ(vt.image(), graph.volume_time_background().image());
    }
}

TEST_F(VolumeTimeWindowTest, ListsShowTheLastDrawingAndCopyToTheClipboard) {
    store_test(1, false);
    graph.draw_test_volume_time(1, 1, 0x00FFFF);
    // 1000 - 8 - 5 + 1 value lines under each list's caption.
    ASSERT_EQ(window.list_model(1).rowCount(), 989);
    EXPECT_EQ(window.list_model(1).stringList().front(), "Volume vs. Time");
    EXPECT_EQ(window.list_model(2).stringList().front(), "Flow vs. Time");
    EXPECT_EQ(window.list_model(2).stringList().at(1), "0");
    EXPECT_EQ(window.list_model(3).rowCount(), 988);
    EXPECT_EQ(window.list_model(3).stringList().front(), "512");

    window.copy_list_to_clipboard(1);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("Volume vs. Time\r\n0\r\n0\r\n"));
    EXPECT_EQ(copied.count("\r\n"), 989);
}

TEST_F(VolumeTimeWindowTest, ExportWritesTheTestDataFileOrSaysWhy) {
    test::TempFolder folder;
    ws->core->data_folder = folder.path();
    store_test(1, false);
    ws->session->test_count = 1;
    window.export_test_data();
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "testdata.txt"));
    EXPECT_TRUE(messages.shown().empty());

    ws->core->data_folder = folder.path() / "missing";
    window.export_test_data();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
}

TEST_F(VolumeTimeWindowTest, ToolbarButtonDrawsTheWaitingTestOrTheBestTestsAndCloseLetsItShowAgain) {
    store_test(1, false);
    store_test(2, true, 2);  // twice the volume: its curve lies apart from the first one's
    ws->session->best_pre_test = 1;
    ws->session->best_post_test = 2;
    window.toolbar_button();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ws->testing->vt_window_shown, 1);
    EXPECT_GT(drawn(0x00FFFF), 50);  // the best pre test in aqua
    EXPECT_GT(drawn(0xFF00FF), 50);  // the best post test in fuchsia

    // Closed with its close box: the next press shows it again.
    window.close();
    EXPECT_EQ(ws->testing->vt_window_shown, 0);
    // A test waiting for a decision is drawn instead, in its phase's colour, with its values computed.
    ws->testing->awaiting_accept = 1;
    ws->session->next_test = 2;
    ws->core->store.post_mode = 1;
    window.toolbar_button();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(drawn(0x00FFFF), 0);
    EXPECT_GT(drawn(0xFF00FF), 50);
    EXPECT_NEAR(ws->session->test(2).curves[1].fvc, 200.0 / 30, 1e-9);  // recomputed: 0 to 200 units

    window.toolbar_button();  // a second press hides it
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ws->testing->vt_window_shown, 0);
}

// The window open while a test runs: each display frame paints the trace's new segments, not the window.
TEST_F(VolumeTimeWindowTest, ARunningTestPaintsOnlyTheTracesNewAreaOfTheOpenWindow) {
    window.show();
    QApplication::processEvents();
    struct PaintedAreas : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } areas;
    window.paint_box().installEventFilter(&areas);

    graph.start_live_pen(0xC0C0C0);
    const auto sample = [&](double litres) {
        device::LiveSampleInput in;
        in.volume = litres;
        device::feed_live_sample(ws->device->acquisition.live, in, graph);
    };
    sample(0.5);  // the trace's first point: the composite is shown whole with it
    graph.show_now();
    QApplication::processEvents();
    EXPECT_EQ(areas.painted, QRegion(window.paint_box().rect()));
    areas.painted = QRegion();
    // 0.5, 0.6 and 0.8 L: 15, 18 and 24 units, x 150 + 15 = 165, 168 and 174, heights 165 / 1.5 = 110,
    // 112 and 116, so y 500 - 110 = 390, 388 and 384; x 16 + 0.03 a sample, trunc(16.03 .. 16.09) = 16, and
    // 16 * 1.235 + 0.5 = 20.26 -> 20, + 10 = 30 for all three. The two segments span y 384 to 390.
    sample(0.6);
    sample(0.8);
    graph.show_now();
    EXPECT_EQ(areas.painted, QRegion(QRect(QPoint(30, 384), QPoint(30, 390))));
    EXPECT_EQ(graph.volume_time_surface().pixel(30, 386), 0xC0C0C0u);
}

}  // namespace
}  // namespace spiro::testing
