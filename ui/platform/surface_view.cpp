#include "ui/platform/surface_view.h"

#include "ui/platform/pixel_rows.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QWindow>
#include <cstring>
#include <utility>

namespace spiro::platform {

namespace {

// A surface's picture (opaque 32-bit pixels, 0xffRRGGBB) is copied as it is into a picture of 32-bit RGB or
// ARGB pixels: drawn over either with a painter it gives the same values, its alpha being full.
bool copies_opaque(const QImage& source, const QImage& target) {
    const QImage::Format format = target.format();
    return source.format() == QImage::Format_RGB32 &&
           (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
            format == QImage::Format_ARGB32_Premultiplied);
}

// On X11 and off screen a window's backing store keeps one picture for the window's size, which may be read
// between paints; elsewhere (a Wayland buffer may change at each paint) it is read only while painting.
bool backing_store_readable_between_paints() {
    static const bool readable = [] {
        const QString platform = QGuiApplication::platformName();
        return platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
    }();
    return readable;
}

// Copies the rectangle `area` of `source` to `at` in `target` (both inside their pictures), row by row, the
// rows `target` holds already left as they are. Returns whether any row changed.
bool copy_opaque_changes(const QImage& source, const QRect& area, QImage& target, const QPoint& at) {
    const std::size_t row_bytes = std::size_t(area.width()) * sizeof(QRgb);
    bool changed = false;
    for (int row = 0; row < area.height(); ++row) {
        uchar* to = target.scanLine(at.y() + row) + at.x() * sizeof(QRgb);
        const uchar* from = source.constScanLine(area.y() + row) + area.x() * sizeof(QRgb);
        if (std::memcmp(to, from, row_bytes) == 0) continue;
        std::memcpy(to, from, row_bytes);
        changed = true;
    }
    return changed;
}

}  // namespace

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
    if (changed.isEmpty()) return;
    const Straight straight = frames_straight_ ? show_straight(changed) : Straight::not_possible;
    if (straight == Straight::not_possible) {
        repaint(changed);
    } else if (straight == Straight::shown && painted_handler_) {
        painted_handler_();
    }
}

SurfaceView::Straight SurfaceView::show_straight(const QRegion& changed) {
    // The first paint goes through Qt (its handler runs there); black beyond the picture is a paint's.
    if (!painted_ || surface_ == nullptr || !surface_->has_size() || !isVisible())
        return Straight::not_possible;
    const QRect box = changed.boundingRect();
    if (!rect().contains(box) || !surface_->image().rect().contains(box)) return Straight::not_possible;
    QWidget* top = window();
    QWindow* screen_window = top->windowHandle();
    QBackingStore* store = backingStore();
    // A native child window, or a window drawn other than by the raster engine, is shown in its own way; a
    // window not exposed is shown again by a paint anyway.
    const bool drawn_in_top = isWindow() || (internalWinId() == 0 && nativeParentWidget() == top);
    if (screen_window == nullptr || store == nullptr || !drawn_in_top ||
        screen_window->surfaceType() != QSurface::RasterSurface || !screen_window->isExposed() ||
        !uncovered(box))
        return Straight::not_possible;
    const QPoint offset = mapTo(top, QPoint(0, 0));
    // The window's picture, written in place: it must be this picture's own (not shared, or the copy made on
    // writing would be written instead), of 32-bit pixels, not scaled and not being painted.
    const auto fits = [&](const QImage* picture) {
        return picture != nullptr && picture->isDetached() && copies_opaque(surface_->image(), *picture) &&
               picture->devicePixelRatio() == 1.0 && !picture->paintingActive() &&
               picture->rect().contains(box.translated(offset));
    };
    // The window's picture is what the screen shows (Qt hands each area it paints there to the screen at
    // once), so an area it holds already needs no hand-over. Where the picture can be read between paints,
    // only the areas it does not hold yet are painted: a frame with nothing new leaves the backing store
    // alone, and what is painted is handed over whole (the backing store keeps every area painted and not
    // handed over, to hand it over later).
    QRegion to_paint = changed;
    if (backing_store_readable_between_paints()) {
        const auto* picture = dynamic_cast<const QImage*>(store->paintDevice());
        if (!fits(picture)) return Straight::not_possible;
        to_paint = QRegion();
        for (const QRect& r : changed) {
            if (!holds_already(surface_->image(), r, *picture, r.topLeft() + offset)) to_paint += r;
        }
        if (to_paint.isEmpty()) return Straight::nothing_new;
    }
    store->beginPaint(to_paint.translated(offset));
    auto* picture = dynamic_cast<QImage*>(store->paintDevice());
    const bool fitting = fits(picture);
    QRegion new_pixels;
    if (fitting) {
        for (const QRect& r : to_paint) {
            if (copy_opaque_changes(surface_->image(), r, *picture, r.topLeft() + offset))
                new_pixels += r.translated(offset);
        }
    }
    store->endPaint();
    if (!fitting) return Straight::not_possible;
    if (new_pixels.isEmpty()) return Straight::nothing_new;
    store->flush(new_pixels, screen_window);
    return Straight::shown;
}

bool SurfaceView::uncovered(const QRect& area) const {
    const auto overlaps = [](const QObject* object, const QRect& r) {
        const auto* widget = qobject_cast<const QWidget*>(object);
        return widget != nullptr && !widget->isWindow() && widget->isVisible() &&
               widget->geometry().intersects(r);
    };
    for (const QObject* child : children())
        if (overlaps(child, area)) return false;
    // `r`: the area in the pixels of `widget`'s parent; siblings later among the children lie above.
    QRect r = area.translated(pos());
    for (const QWidget* widget = this; !widget->isWindow(); widget = widget->parentWidget()) {
        const QWidget* parent = widget->parentWidget();
        if (parent == nullptr || !parent->rect().contains(r)) return false;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(widget)) + 1; i < siblings.size(); ++i)
            if (overlaps(siblings[i], r)) return false;
        if (!parent->isWindow()) r.translate(parent->pos());
    }
    return true;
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
