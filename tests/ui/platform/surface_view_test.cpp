// The surface's widget gathers what changed until the frame shows it: a trace's touching segments as one
// rectangle, a change elsewhere as a rectangle of its own, and a paint for another reason takes what it
// covers off what waits.
#include "ui/platform/surface_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <vector>

#include "ui/platform/surface.h"

namespace spiro::platform {
namespace {

// Keeps the region of every paint.
class RecordingView : public SurfaceView {
  public:
    std::vector<QRegion> painted;

  protected:
    void paintEvent(QPaintEvent* event) override {
        painted.push_back(event->region());
        SurfaceView::paintEvent(event);
    }
};

class SurfaceViewTest : public ::testing::Test {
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

    int argc_ = 1;
    char name_[20] = "test_platform_ui";
    char* argv_[2] = {name_, nullptr};
    QApplication app_{argc_, argv_};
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

}  // namespace
}  // namespace spiro::platform
