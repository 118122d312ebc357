// The flow monitor's service click is made on the status bar's right-hand corner: anywhere in its last
// kServiceCornerWidth pixels, top to bottom, whatever the label there shows, the click opens the monitor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "started_shell.h"
#include "ui/device/status_bar_view.h"
#include "ui/testing/main_window.h"

namespace spiro::app {
namespace {

using FlowMonitorCorner = StartedShellTest;

TEST_F(FlowMonitorCorner, AClickAnywhereInTheCornerOpensTheMonitor) {
    shell->main_window().show();
    QApplication::processEvents();
    device::StatusBarView& bar = shell->main_window().status_bar_view();
    const int w = bar.width(), h = bar.height();
    ASSERT_GT(w, 200);
    // The corner's four extremes and its middle, in the bar's own pixels.
    const QPoint corner[] = {{w - 1, 0},
                             {w - 1, h - 1},
                             {w - device::kServiceCornerWidth, 0},
                             {w - device::kServiceCornerWidth, h - 1},
                             {w - device::kServiceCornerWidth / 2, h / 2}};
    for (const QPoint& point : corner) {
        SCOPED_TRACE(point.x());
        SCOPED_TRACE(point.y());
        if (QWidget* monitor = shell->window("Form34")) monitor->hide();
        QWidget* hit = bar.childAt(point);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->objectName(), "StaticText2");
        const QPointF local = hit->mapFrom(&bar, QPointF(point));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, hit->mapToGlobal(local), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(hit, &event);
        }
        EXPECT_TRUE(shell->window("Form34")->isVisible());
    }
}

}  // namespace
}  // namespace spiro::app
