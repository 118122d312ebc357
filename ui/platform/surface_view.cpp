#include "ui/platform/surface_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <utility>

namespace spiro::platform {

SurfaceView::SurfaceView(QWidget* parent) : QWidget(parent) {
    // The picture covers the whole widget: Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceView::set_surface(const Surface* surface) {
    surface_ = surface;
    update();
}

void SurfaceView::show_area(int x1, int y1, int x2, int y2) {
    const QRect area(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
    // Touching: overlapping or side by side, no pixel between them.
    if (growing_.isEmpty() || growing_.adjusted(-1, -1, 1, 1).intersects(area)) {
        growing_ |= area;
    } else {
        changed_ += std::exchange(growing_, area);
    }
    pacer_->request();
}

QRegion SurfaceView::take_changed() {
    QRegion changed = std::exchange(changed_, QRegion());
    if (!growing_.isEmpty()) changed += std::exchange(growing_, QRect());
    return changed;
}

void SurfaceView::show_changed_areas() {
    // Painted now, not posted for later: the frame is the moment to show it, and a posted request would wake
    // the event loop once more per frame only to paint.
    const QRegion changed = take_changed();
    if (!changed.isEmpty()) repaint(changed);
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    // A paint for any reason shows the areas waiting for the frame too, if it covers them.
    changed_ = take_changed() - event->region();
    if (!painted_) {
        painted_ = true;
        if (first_paint_) first_paint_();
    }
    paint_region(event->region());
    if (painted_handler_) painted_handler_();
}

void SurfaceView::paint_region(const QRegion& region) {
    QPainter painter(this);
    if (surface_ == nullptr || !surface_->has_size()) {
        for (const QRect& r : region) painter.fillRect(r, Qt::black);
        return;
    }
    // Beyond the picture (a widget grown after its surface was sized) the widget shows black.
    const QRegion inside = region.intersected(QRegion(surface_->image().rect()));
    for (const QRect& r : region.subtracted(inside)) painter.fillRect(r, Qt::black);
    // Each rectangle of the changed region on its own: a few small changes far apart (a trial's curve and
    // the summary line) copy their pixels, not the whole box around them.
    for (const QRect& r : inside) surface_->blit(painter, r.x(), r.y(), r.width(), r.height(), r.x(), r.y());
}

void SurfaceView::on_mouse_move(std::function<void(int x, int y)> handler) {
    moved_ = std::move(handler);
    // Moves arrive without a button held as well.
    setMouseTracking(moved_ != nullptr);
}

void SurfaceView::mouseMoveEvent(QMouseEvent* event) {
    if (!moved_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Handled here: the window behind must not take the move as one outside the picture.
    event->accept();
    moved_(event->position().toPoint().x(), event->position().toPoint().y());
}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    if (!pressed_) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    pressed_(event->position().toPoint().x(), event->position().toPoint().y());
}

void SurfaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (resized_) resized_(event->size().width(), event->size().height());
}

}  // namespace spiro::platform
