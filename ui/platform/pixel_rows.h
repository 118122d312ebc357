#pragma once
// Comparing a rectangle of one 32-bit picture with the same-sized rectangle of another, row by row.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <cstddef>
#include <cstring>

namespace spiro::platform {

// Whether `target` holds the rectangle `area` of `source` at `at` already (both of 32-bit pixels, both
// rectangles inside their pictures).
inline bool holds_already(const QImage& source, const QRect& area, const QImage& target, const QPoint& at) {
    const std::size_t row_bytes = std::size_t(area.width()) * sizeof(QRgb);
    for (int row = 0; row < area.height(); ++row) {
        const uchar* there = target.constScanLine(at.y() + row) + at.x() * sizeof(QRgb);
        const uchar* from = source.constScanLine(area.y() + row) + area.x() * sizeof(QRgb);
        if (std::memcmp(there, from, row_bytes) != 0) return false;
    }
    return true;
}

}  // namespace spiro::platform
