// The surface's widget gathers what changed until the frame shows it: a trace's touching segments as one
// rectangle, a change elsewhere as a rectangle of its own, and a paint for another reason takes what it
// covers off what waits. A frame shown straight copies the changed areas into the window's picture without a
// paint where nothing else lies over them, and paints where something does.
#include "ui/platform/surface_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QPaintEvent>
#include <memory>
#include <vector>

#include "support/window_test.h"
#include "ui/platform/surface.h"

namespace spiro::platform {
namespace {

// Keeps the region of every paint.
class RecordingView : public SurfaceView {
  public:
    using SurfaceView::SurfaceView;
    std::vector<QRegion> painted;

  protected:
    void paintEvent(QPaintEvent* event) override {
        painted.push_back(event->region());
        SurfaceView::paintEvent(event);
    }
};

class SurfaceViewTest : public ::testing::Test, protected test::WindowTestApplication {
  protected:
    SurfaceViewTest() {
        surface.set_size(100, 50);
        view.set_surface(&surface);
        view.resize(100, 50);
        view.show();
        for (int i = 0; i < 10 && view.painted.empty(); ++i) QApplication::processEvents();
        view.painted.clear();
    }
    // The one region painted since the last call.
    QRegion painted_once() {
        EXPECT_EQ(view.painted.size(), 1u);
        const QRegion region = view.painted.empty() ? QRegion() : view.painted.back();
        view.painted.clear();
        return region;
    }

    Surface surface;
    RecordingView view;
};

TEST_F(SurfaceViewTest, TouchingAreasAreShownAsOneRectangleAndAFarOneApart) {
    ASSERT_TRUE(view.isVisible());
    // Three segments of a trace, each from where the last ended (the corners' pixels included), then the
    // times block far away.
    view.show_area(10, 10, 12, 11);
    view.show_area(12, 11, 15, 14);
    view.show_area(15, 14, 14, 18);
    view.show_area(80, 40, 82, 42);
    ASSERT_TRUE(view.has_changed_areas());
    view.show_changed_areas();
    // The segments' box: x 10..15, y 10..18; the block x 80..82, y 40..42.
    const QRegion expected =
        QRegion(QRect(QPoint(10, 10), QPoint(15, 18))) + QRect(QPoint(80, 40), QPoint(82, 42));
    EXPECT_EQ(painted_once(), expected);
    EXPECT_FALSE(view.has_changed_areas());

    // Areas side by side touch (x 20..21 then 22..23); with a column between them they do not (x 25..26
    // after 23: column 24 is not shown).
    view.show_area(20, 5, 21, 6);
    view.show_area(22, 5, 23, 6);
    view.show_area(25, 5, 26, 6);
    view.show_changed_areas();
    EXPECT_EQ(painted_once(), QRegion(QRect(QPoint(20, 5), QPoint(26, 6))) - QRect(24, 5, 1, 2));
}

TEST_F(SurfaceViewTest, APaintForAnotherReasonTakesWhatItCoversOffWhatWaits) {
    // Covered whole: nothing waits any more.
    view.show_area(10, 10, 12, 12);
    view.repaint(QRect(0, 0, 50, 50));
    EXPECT_FALSE(view.has_changed_areas());
    view.painted.clear();

    // Covered in part (x 10..20, y 10..20 against x 0..14, y 0..14): the frame shows the rest.
    view.show_area(10, 10, 20, 20);
    view.repaint(QRect(0, 0, 15, 15));
    view.painted.clear();
    ASSERT_TRUE(view.has_changed_areas());
    view.show_changed_areas();
    EXPECT_EQ(painted_once(), QRegion(QRect(QPoint(10, 10), QPoint(20, 20))) - QRect(0, 0, 15, 15));
}

// The view at (30, 20) of a window of 200 x 120, its surface black with frames shown straight.
class StraightFrameTest : public ::testing::Test, protected test::WindowTestApplication {
  protected:
    StraightFrameTest() {
        window.resize(200, 120);
        surface.set_size(100, 50);
        view->set_surface(&surface);
        view->setGeometry(30, 20, 100, 50);
        view->set_frames_straight(true);
        view->on_painted([this] { ++painted_handled; });
        window.show();
        for (int i = 0; i < 10 && view->painted.empty(); ++i) QApplication::processEvents();
        view->painted.clear();
        painted_handled = 0;
    }
    // Paints the surface's rectangle x1..x2-1, y1..y2-1 red and shows it with the next frame.
    void change(int x1, int y1, int x2, int y2) {
        surface.set_brush(BrushStyle::solid, kRed);
        surface.fill_rect(x1, y1, x2, y2);
        view->show_area(x1, y1, x2 - 1, y2 - 1);
    }
    // A pixel of the window's picture, in the window's pixels.
    Rgb on_window(int x, int y) {
        const auto* picture = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
        return picture == nullptr ? 0xDEAD : picture->pixel(x, y) & 0xFFFFFF;
    }

    static constexpr Rgb kRed = 0xFF0000;
    Surface surface;
    QWidget window;
    RecordingView* view = new RecordingView(&window);  // the window's child
    int painted_handled = 0;
};

TEST_F(StraightFrameTest, AFrameCopiesTheChangedAreaIntoTheWindowWithoutAPaint) {
    ASSERT_TRUE(view->isVisible());
    // Surface x 10..19, y 5..9 is window x 40..49, y 25..29 (the view lies at 30, 20).
    change(10, 5, 20, 10);
    view->show_changed_areas();
    EXPECT_TRUE(view->painted.empty());
    EXPECT_EQ(painted_handled, 1);  // a timing probe still learns the picture was handed to the screen
    EXPECT_EQ(on_window(40, 25), kRed);
    EXPECT_EQ(on_window(49, 29), kRed);
    // Just outside the area, the window keeps what the first paint put there: the surface's black.
    EXPECT_EQ(on_window(39, 25), 0u);
    EXPECT_EQ(on_window(50, 29), 0u);
    EXPECT_EQ(on_window(40, 30), 0u);
    EXPECT_FALSE(view->has_changed_areas());
}

// A trace standing still redraws its last pixels at every frame: the window holds them already, so the frame
// hands nothing to the screen (the painted handler runs only for a frame that handed pixels over).
TEST_F(StraightFrameTest, AFrameHandsTheScreenOnlyPixelsTheWindowDoesNotHoldYet) {
    change(10, 5, 20, 10);
    view->show_changed_areas();
    ASSERT_EQ(painted_handled, 1);
    // The same red drawn again over the same area.
    change(10, 5, 20, 10);
    view->show_changed_areas();
    EXPECT_EQ(painted_handled, 1);
    EXPECT_TRUE(view->painted.empty());
    EXPECT_FALSE(view->has_changed_areas());
    // One pixel of a larger area new (surface 30, 8 is window 60, 28): the frame hands it over.
    change(10, 5, 20, 10);
    change(30, 8, 31, 9);
    view->show_changed_areas();
    EXPECT_EQ(painted_handled, 2);
    EXPECT_EQ(on_window(60, 28), kRed);
    EXPECT_TRUE(view->painted.empty());
}

// Where something else lies over the area, or the area reaches beyond the picture, only a paint shows it as
// it must be: the frame paints the changed region instead.
TEST_F(StraightFrameTest, AFramePaintsWhereACopyWouldShowTheWrongPixels) {
    struct Case {
        const char* what;
        QRect widget_over;  // in the window's pixels; empty: none
        bool child_of_view;
        QRect area;  // in the surface's pixels
        bool painted;
    };
    const Case cases[] = {
        // A sibling above the view over the window's x 45..54, y 25..34: surface x 15..24, y 5..14.
        {"sibling above over the area", QRect(45, 25, 10, 10), false, QRect(10, 5, 10, 5), true},
        {"sibling above elsewhere", QRect(150, 90, 10, 10), false, QRect(10, 5, 10, 5), false},
        // A child of the view at its x 12..15, y 6..7.
        {"child over the area", QRect(12, 6, 4, 2), true, QRect(10, 5, 10, 5), true},
        // The view grown to 120 wide over its 100-wide picture: x 95..104 reaches beyond it.
        {"beyond the picture", QRect(), false, QRect(95, 5, 10, 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> over;
        if (!c.widget_over.isEmpty()) {
            over = std::make_unique<QWidget>(c.child_of_view ? static_cast<QWidget*>(view) : &window);
            over->setGeometry(c.widget_over);
            over->show();
        }
        if (c.area.right() >= surface.width()) view->resize(120, 50);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        view->painted.clear();
        view->show_area(c.area.left(), c.area.top(), c.area.right(), c.area.bottom());
        view->show_changed_areas();
        EXPECT_EQ(view->painted.size(), c.painted ? 1u : 0u);
        if (c.painted && !view->painted.empty()) {
            EXPECT_EQ(view->painted.back(), QRegion(c.area));
        }
        over.reset();
        view->resize(100, 50);
    }
}

}  // namespace
}  // namespace spiro::platform
