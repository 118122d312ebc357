#include "app/first_paint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "qt_application.h"

namespace spiro::app {
namespace {

// The handlers run after the widget's first paint, once each, in the order given: the start-up probe is
// given first and must read its clock before anything else given later runs.
TEST(FirstPaint, HandlersRunOnceAfterTheFirstPaintInTheOrderGiven) {
    test::ensure_qt_application();
    QWidget widget;
    widget.resize(100, 80);
    std::string ran;
    after_first_paint(widget, [&ran] { ran += "probe "; });
    after_first_paint(widget, [&ran] { ran += "icon "; });
    QApplication::processEvents();
    EXPECT_EQ(ran, "");  // not shown, not painted

    widget.show();
    QApplication::processEvents();  // exposes the window
    widget.repaint();
    QApplication::processEvents();
    EXPECT_EQ(ran, "probe icon ");

    // A handler given after the first paint waits for the next one; the first two do not run again.
    after_first_paint(widget, [&ran] { ran += "later "; });
    widget.repaint();
    QApplication::processEvents();
    EXPECT_EQ(ran, "probe icon later ");
}

}  // namespace
}  // namespace spiro::app
