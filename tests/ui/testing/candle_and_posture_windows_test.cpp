// The candle window with the shipped picture strip (and without it), and the posture window's tick and
// double-click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

#include "core/core_state.h"
#include "core/data_folder.h"
#include "device/device_state.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "testing/candle_animation.h"
#include "ui/testing/candle_window.h"
#include "ui/testing/posture_window.h"
#include "workstation/workstation.h"

namespace spiro::testing {
namespace {

class CandleAndPostureWindowsTest : public test::WindowTest {
  protected:
    // Each test gets its own empty temporary folder as the workstation's data folder, set here so
    // every window built in the test body already sees it.
    CandleAndPostureWindowsTest() { ws->core->data_folder = folder.path(); }
    test::TempFolder folder;
};

// The brightest pixel of a candle's place in the back buffer, above its wick (where the flame burns).
int flame_brightness(const QImage& back, int candle) {
    // Candles sit five to a row in 100-pixel columns, with the second row starting at y 183:
    // candle 6 gives x0 0, y0 183 and candle 10 gives x0 400, y0 183. The scan covers x0+30..x0+69
    // and y0+20..y0+89 and keeps the highest grey level.
    const int x0 = 100 * ((candle - 1) % 5), y0 = candle <= 5 ? 0 : 183;
    int best = 0;
    for (int y = y0 + 20; y < y0 + 90; ++y) {
        for (int x = x0 + 30; x < x0 + 70; ++x) best = std::max(best, qGray(back.pixel(x, y)));
    }
    return best;
}

TEST_F(CandleAndPostureWindowsTest, ShippedStripAnimatesBurningAndBlownCandles) {
    CandleWindow window(context);
    EXPECT_EQ(window.windowTitle(), "Try To Blow Out All The Candles");
    ASSERT_NE(window.findChild<QWidget*>("PaintBox1"), nullptr);
    ASSERT_NE(window.findChild<QToolButton*>("JvCaptionButton1"), nullptr);
    // The temporary data folder holds no candles.loc, so the file found here is the installed
    // strip; if it is not found, the test stops.
    const auto file = core::find_installed_file(folder.path(), "candles.loc");
    ASSERT_TRUE(file.has_value());
    ASSERT_TRUE(window.load_candles(*file));

    device::LiveFeedbackState& live = ws->device->acquisition.live;
    prepare_candles(live, [] { return 30; });
    live.candles_live = 1;
    // Candle 10 is marked blown with height 130, so its flame area must stay dark after the
    // animation step.
    live.candle_blown[10] = 1;
    live.candle_height[10] = 130;  // out
    window.animate();
    const QImage& back = window.back_buffer();
    EXPECT_GT(flame_brightness(back, 1), 200);   // a burning flame is bright
    EXPECT_GT(flame_brightness(back, 6), 200);   // the lower row too
    EXPECT_LT(flame_brightness(back, 10), 120);  // a blown candle shows no flame

    // The caption button hides the window.
    window.findChild<QToolButton*>("JvCaptionButton1")->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CandleAndPostureWindowsTest, WithoutThePictureTheWindowStaysEmpty) {
    CandleWindow window(context);
    // Both a missing file and a nine-byte file are refused, which leaves the window with no
    // picture.
    EXPECT_FALSE(window.load_candles(folder / "candles.loc"));
    test::write_file_bytes(folder / "broken.loc", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_FALSE(window.load_candles(folder / "broken.loc"));
    device::LiveFeedbackState& live = ws->device->acquisition.live;
    prepare_candles(live, [] { return 30; });
    live.candles_live = 1;
    // The heights are copied before animate, so the comparison shows that nothing moved.
    const auto before = live.candle_height;
    window.animate();
    EXPECT_EQ(live.candle_height, before);  // no picture: the animation does not run
    EXPECT_EQ(window.back_buffer().pixel(50, 50), QColor(Qt::white).rgb());
}

TEST_F(CandleAndPostureWindowsTest, PostureTickAndDoubleClick) {
    PostureWindow window(context);
    EXPECT_EQ(window.windowTitle(), "Revez 3D");
    EXPECT_EQ(window.view().posture().text, "Please hold spirometer steady");
    device::TiltState& tilt = ws->device->acquisition.tilt;
    // Roll -31 with pitch 26 gives the lean-right warning and a red ring; level readings then
    // clear both the text and the ring.
    tilt.tilt_roll = -31;
    tilt.tilt_pitch = 26;
    window.posture_tick();
    EXPECT_EQ(window.view().posture().text, "Do not lean too far right");
    EXPECT_TRUE(window.view().posture().ring_red);
    tilt.tilt_roll = 0;
    tilt.tilt_pitch = 0;
    window.posture_tick();
    EXPECT_EQ(window.view().posture().text, "");
    EXPECT_FALSE(window.view().posture().ring_red);
    (void)window.view().grab();  // paints without failing

    int stored = 0;
    // The double-click on the view must call the store-up callback exactly once and add the stored
    // note to the title.
    window.on_store_up([&stored] { ++stored; });
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window.view(), &click);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(window.windowTitle(), "Revez 3D - XYZ UP Stored");
}

}  // namespace
}  // namespace spiro::testing
