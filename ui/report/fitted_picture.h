#pragma once
// A picture of a given size with a drawing fitted into it, its proportions kept and centred; the About
// window's banners and logos are drawn so.
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSize>

namespace spiro::report {

// Draws through `draw(painter, where)` into a transparent picture of `size`, `where` being `source_size`
// scaled to fit and centred. An empty `source_size` gives the transparent picture alone.
template <class Draw>
QPixmap fitted_picture(QSize size, QSize source_size, const Draw& draw) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (source_size.isEmpty()) return pixmap;
    QSize drawn = source_size;
    drawn.scale(size, Qt::KeepAspectRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter, QRectF((size.width() - drawn.width()) / 2.0, (size.height() - drawn.height()) / 2.0,
                         drawn.width(), drawn.height()));
    return pixmap;
}

}  // namespace spiro::report
