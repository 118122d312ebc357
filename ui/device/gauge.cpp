/*
 * Draws a value between a minimum and a maximum in one of four looks, chosen at construction.
 * set_value keeps the value in range and repaints only when it changes. paintEvent turns the value
 * into a fraction of the range and places its text, with the unit, under or inside the drawing.
 */
#include "ui/device/gauge.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace spiro::device {
namespace {

// Cells in the segments look: with 2 pixel gaps, a 200 pixel widget less its 8 pixel margin gives
// cells of (192 - 38) / 20 = 7.7 pixels.
constexpr int kSegments = 20;
const QColor kFace(245, 245, 245);
const QColor kFill(0, 90, 200);
const QColor kOutline(60, 60, 60);

}  // namespace

Gauge::Gauge(Look look, double minimum, double maximum, QString unit, QWidget* parent)
    : QWidget(parent),
      look_(look),
      minimum_(minimum),
      maximum_(maximum),
      unit_(std::move(unit)),
      value_(minimum) {
    // Bar and segments are drawn wide and flat, dial and thermometer square.
    setMinimumSize(look == Look::bar || look == Look::segments ? QSize(200, 50) : QSize(140, 140));
}

void Gauge::set_value(double value) {
    // NaN shows as the minimum; std::clamp needs the minimum to be no greater than the maximum.
    const double kept = std::isnan(value) ? minimum_ : std::clamp(value, minimum_, maximum_);
    if (kept == value_) return;
    value_ = kept;
    update();
}

double Gauge::fraction() const {
    // For a range of 0 to 50 and a value of 20 this gives 0.4; an empty or inverted range gives 0,
    // so nothing is filled.
    return maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
    // The dial shows whole numbers and the others one decimal, so 21.46 reads 21.5 followed by the
    // unit.
    const QString text = QString::number(value_, 'f', look_ == Look::dial ? 0 : 1) + " " + unit_;
    p.setPen(QPen(kOutline, 1));

    switch (look_) {
        case Look::dial: {
            const double side = std::min(area.width(), area.height());
            const QRectF face(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
            p.setBrush(kFace);
            p.drawEllipse(face);
            // The needle sweeps 270 degrees, from lower left (minimum) to lower right (maximum).
            const double angle = (225 - 270 * fraction()) * std::numbers::pi / 180;
            const QPointF centre = face.center();
            const double r = side / 2 - 8;
            p.setPen(QPen(kFill, 3));
            p.drawLine(centre, centre + QPointF(r * std::cos(angle), -r * std::sin(angle)));
            p.setPen(kOutline);
            p.drawText(face.adjusted(0, side / 2, 0, 0), Qt::AlignCenter, text);
            break;
        }
        case Look::bar: {
            const QRectF bar(area.left(), area.top(), area.width(), area.height() / 2);
            p.setBrush(kFace);
            p.drawRect(bar);
            p.setBrush(kFill);
            p.drawRect(QRectF(bar.left(), bar.top(), bar.width() * fraction(), bar.height()));
            p.drawText(QRectF(area.left(), bar.bottom(), area.width(), area.height() / 2), Qt::AlignCenter,
                       text);
            break;
        }
        case Look::thermometer: {
            const double w = area.width() / 4;
            // The tube leaves 40 pixels at the bottom for the bulb and the value's text.
            const QRectF tube(area.center().x() - w / 2, area.top(), w, area.height() - 40);
            p.setBrush(kFace);
            p.drawRect(tube);
            p.setBrush(Qt::red);
            const double h = tube.height() * fraction();
            p.drawRect(QRectF(tube.left(), tube.bottom() - h, tube.width(), h));
            p.drawEllipse(QRectF(tube.center().x() - 11, tube.bottom() - 2, 22, 22));
            p.setPen(kOutline);
            p.drawText(QRectF(area.left(), area.bottom() - 14, area.width(), 14), Qt::AlignCenter, text);
            break;
        }
        case Look::segments: {
            const double gap = 2;
            const double w = (area.width() - gap * (kSegments - 1)) / kSegments;
            // Rounded to the nearest cell: fraction 0.43 gives 8.6, so 9 segments are lit.
            const int lit = static_cast<int>(std::lround(fraction() * kSegments));
            for (int i = 0; i < kSegments; ++i) {
                p.setBrush(i < lit ? QColor(0, 170, 0) : kFace);
                p.drawRect(QRectF(area.left() + i * (w + gap), area.top(), w, area.height() / 2));
            }
            p.drawText(QRectF(area.left(), area.center().y(), area.width(), area.height() / 2),
                       Qt::AlignCenter, text);
            break;
        }
    }
}

}  // namespace spiro::device
