#include "ui/report/page_replay.h"

#include <QPolygonF>
#include <optional>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/cp1252.h"

namespace spiro::report {

namespace {

// A picture without its own resolution is taken at the screen's 96 dots per inch.
constexpr double kDefaultPictureDotsPerInch = 96;
constexpr double kReportUnitsPerInch = 2540;

QColor to_qcolor(const Colour& c, const ReplayOptions& options) {
    if (!options.grayscale) return QColor(c.red, c.green, c.blue);
    const int grey = qGray(c.red, c.green, c.blue);
    return QColor(grey, grey, grey);
}

QPen to_qpen(const Pen& pen, const ReplayOptions& options) {
    if (pen.style == PenStyle::clear) return QPen(Qt::NoPen);
    QPen q(to_qcolor(pen.colour, options));
    q.setWidthF(pen.width);  // report units; 0 is the device's thinnest line
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
}

QBrush to_qbrush(const Brush& brush, const ReplayOptions& options) {
    if (brush.hollow) return QBrush(Qt::NoBrush);
    return QBrush(to_qcolor(brush.colour, options));
}

QRectF to_qrect(const Rect& r) {
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

// A font whose em is the recorded point size in report units.
QFont to_qfont(const Font& font) {
    QFont q(QString::fromStdString(platform::cp1252_to_utf8(font.name)));
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(em_units(font.size_pt)))));
    q.setBold(font.bold);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

// The picture's size in report units: its own resolution when it records one, else 96 dots per inch.
QSizeF natural_size(const QImage& image) {
    const double dpi_x =
        image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : kDefaultPictureDotsPerInch;
    const double dpi_y =
        image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : kDefaultPictureDotsPerInch;
    return {image.width() * kReportUnitsPerInch / dpi_x, image.height() * kReportUnitsPerInch / dpi_y};
}

class Replayer {
  public:
    Replayer(QPainter& painter, const ReplayOptions& options) : painter_(painter), options_(options) {}

    void operator()(const LineOp& op) {
        painter_.setPen(to_qpen(op.pen, options_));
        painter_.drawLine(QPointF(op.from.x, op.from.y), QPointF(op.to.x, op.to.y));
    }

    void operator()(const FillRectOp& op) {
        if (op.brush.hollow) return;
        painter_.fillRect(to_qrect(op.rect), to_qcolor(op.brush.colour, options_));
    }

    void operator()(const EllipseOp& op) {
        painter_.setPen(to_qpen(op.pen, options_));
        painter_.setBrush(to_qbrush(op.brush, options_));
        painter_.drawEllipse(to_qrect(op.rect));
    }

    void operator()(const RoundRectOp& op) {
        painter_.setPen(to_qpen(op.pen, options_));
        painter_.setBrush(to_qbrush(op.brush, options_));
        painter_.drawRoundedRect(to_qrect(op.rect), op.radius_x, op.radius_y, Qt::AbsoluteSize);
    }

    void operator()(const TextOp& op) {
        if (op.text.empty()) return;
        // Consecutive texts mostly share their font: its metrics are looked up once.
        if (!font_ || !(*font_ == op.font)) {
            font_ = op.font;
            qfont_ = to_qfont(op.font);
            metrics_.emplace(qfont_);
        }
        const QFont& font = qfont_;
        const QString text = QString::fromStdString(platform::cp1252_to_utf8(op.text));
        const QFontMetricsF& metrics = *metrics_;
        const QPointF top_left(op.at.x, op.at.y);
        if (!op.brush.hollow) {
            const QRectF cell(top_left, QSizeF(metrics.horizontalAdvance(text), metrics.height()));
            painter_.fillRect(cell, to_qcolor(op.brush.colour, options_));
        }
        painter_.setFont(font);
        painter_.setPen(QPen(to_qcolor(op.font.colour, options_)));
        painter_.drawText(QPointF(op.at.x, op.at.y + metrics.ascent()), text);
    }

    void operator()(const PictureOp& op) {
        QImage image;
        const auto& bytes = op.picture->bytes;
        if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return;  // not a picture
        if (options_.grayscale) image = image.convertToFormat(QImage::Format_Grayscale8);
        const QSizeF size = natural_size(image);
        const Rect drawn = fit_picture(op.rect, static_cast<std::int32_t>(std::lround(size.width())),
                                       static_cast<std::int32_t>(std::lround(size.height())), op.fit);
        painter_.drawImage(to_qrect(drawn), image);
    }

  private:
    QPainter& painter_;
    const ReplayOptions& options_;
    std::optional<Font> font_;
    QFont qfont_;
    std::optional<QFontMetricsF> metrics_;
};

// The square of the distance from `p` to the segment a-b.
double squared_distance_to_segment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a, ap = p - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double along = length2 > 0 ? QPointF::dotProduct(ap, ab) / length2 : 0;
    if (along <= 0) return QPointF::dotProduct(ap, ap);
    if (along >= 1) return QPointF::dotProduct(p - b, p - b);
    const double cross = ap.x() * ab.y() - ap.y() * ab.x();
    return cross * cross / length2;
}

}  // namespace

void simplify_polyline(QPolygonF& line, double tolerance) {
    const auto n = static_cast<std::size_t>(line.size());
    if (n < 3 || !(tolerance > 0)) return;
    // Read through a plain pointer: indexing a QPolygonF that may be written checks for sharing every time.
    const QPointF* points = line.constData();
    std::vector<char> keep(n, 0);
    keep.front() = keep.back() = 1;
    const double limit = tolerance * tolerance;
    // Each window of the line is simplified on its own, so that the work grows with the points, not with
    // the points times the points kept (a long curve's first chords lie far from most of its points).
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t first = 0; first + 1 < n; first += kSimplifyWindow - 1) {
        const std::size_t last = std::min(first + kSimplifyWindow - 1, n - 1);
        spans.emplace_back(first, last);
        keep[last] = 1;
    }
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        double farthest = limit;
        std::size_t at = 0;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = squared_distance_to_segment(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (at == 0) continue;  // every inner point lies within the tolerance
        keep[at] = 1;
        spans.emplace_back(first, at);
        spans.emplace_back(at, last);
    }
    QPointF* out = line.data();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (keep[i]) out[kept++] = out[i];
    }
    line.resize(static_cast<qsizetype>(kept));
}

void replay_page(const Page& page, const Rect& page_bounds, QPainter& painter, const QRectF& target,
                 const ReplayOptions& options) {
    const double width = page_bounds.right - page_bounds.left;
    const double height = page_bounds.bottom - page_bounds.top;
    if (width <= 0 || height <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, options.antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(target.topLeft());
    painter.scale(target.width() / width, target.height() / height);
    painter.translate(-page_bounds.left, -page_bounds.top);
    Replayer replayer(painter, options);
    // The tolerance in report units: device pixels over the larger of the two scales.
    const double scale = std::max(std::abs(painter.transform().m11()), std::abs(painter.transform().m22()));
    const double line_tolerance = scale > 0 ? options.line_tolerance / scale : 0;
    // Curves are thousands of joined lines drawn with one pen: each such run is drawn as one polyline, which
    // looks the same and draws several times faster than line by line.
    QPolygonF run;
    for (std::size_t i = 0; i < page.ops.size();) {
        const auto* line = std::get_if<LineOp>(&page.ops[i]);
        if (!line) {
            std::visit(replayer, page.ops[i++]);
            continue;
        }
        run.clear();
        run << QPointF(line->from.x, line->from.y) << QPointF(line->to.x, line->to.y);
        std::size_t j = i + 1;
        for (; j < page.ops.size(); ++j) {
            const auto* next = std::get_if<LineOp>(&page.ops[j]);
            if (!next || !(next->pen == line->pen) || !(next->from == std::get<LineOp>(page.ops[j - 1]).to))
                break;
            run << QPointF(next->to.x, next->to.y);
        }
        painter.setPen(to_qpen(line->pen, options));
        simplify_polyline(run, line_tolerance);
        if (run.size() == 2) {
            painter.drawLine(run[0], run[1]);
        } else {
            painter.drawPolyline(run);
        }
        i = j;
    }
    painter.restore();
}

}  // namespace spiro::report
