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
#include <QTransform>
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

// How far up and down an operation can put pixels, in report units: its rectangle or line widened by its
// pen; a text's cell is about 1.2 em tall below its anchor, and glyphs may reach a little outside it.
struct Extent {
    double top = 0;
    double bottom = 0;
};

Extent widened(double a, double b, double pen) {
    return {std::min(a, b) - pen, std::max(a, b) + pen};
}

struct ExtentOf {
    Extent operator()(const LineOp& op) const { return widened(op.from.y, op.to.y, op.pen.width); }
    Extent operator()(const FillRectOp& op) const { return widened(op.rect.top, op.rect.bottom, 0); }
    Extent operator()(const EllipseOp& op) const {
        return widened(op.rect.top, op.rect.bottom, op.pen.width);
    }
    Extent operator()(const RoundRectOp& op) const {
        return widened(op.rect.top, op.rect.bottom, op.pen.width);
    }
    Extent operator()(const TextOp& op) const {
        const double em = em_units(op.font.size_pt);
        return {op.at.y - em, op.at.y + 2 * em};
    }
    Extent operator()(const PictureOp& op) const { return widened(op.rect.top, op.rect.bottom, 0); }
};

// The rows wanted, in report units, widened by a few pixels; everything when no rows are given or the
// painter turns or shears the page.
struct WantedRows {
    static constexpr double kSlackPixels = 4;
    bool all = true;
    double top = 0;
    double bottom = 0;

    WantedRows(const QTransform& transform, const ReplayOptions& options) {
        const bool upright = transform.m12() == 0 && transform.m21() == 0 && transform.m22() > 0;
        if (!upright || !(options.rows_bottom > options.rows_top)) return;
        all = false;
        const double slack = kSlackPixels / transform.m22();
        top = (options.rows_top - transform.dy()) / transform.m22() - slack;
        bottom = (options.rows_bottom - transform.dy()) / transform.m22() + slack;
    }
    bool reach(double from, double to) const { return all || (to >= top && from <= bottom); }

    // The stretch of a run of joined lines a band needs: its lines that reach into the rows, and one more
    // line at each end, so that where the drawn stretch ends (its round caps) lies a whole line away from the
    // rows.
    // A round-capped, round-joined line covers what the whole run covers there, as the same lines and
    // joins are drawn in the rows. Returns the first point and the number of points.
    std::pair<std::size_t, std::size_t> piece(const QPolygonF& run, double pen) const {
        const auto n = static_cast<std::size_t>(run.size());
        if (all) return {0, n};
        const QPointF* p = run.constData();
        std::size_t first = n, last = 0;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (!reach(std::min(p[i].y(), p[i + 1].y()) - pen, std::max(p[i].y(), p[i + 1].y()) + pen))
                continue;
            first = std::min(first, i);
            last = i + 1;
        }
        if (first == n) return {0, 0};
        first = first > 0 ? first - 1 : 0;
        last = std::min(last + 1, n - 1);
        return {first, last - first + 1};
    }
};

PreparedPage prepare(const Page& page, double line_tolerance) {
    PreparedPage prepared;
    // Curves are thousands of joined lines drawn with one pen: each such run is drawn as one polyline, which
    // looks the same and draws several times faster than line by line.
    for (std::size_t i = 0; i < page.ops.size();) {
        const auto* line = std::get_if<LineOp>(&page.ops[i]);
        if (!line) {
            const Extent e = std::visit(ExtentOf{}, page.ops[i]);
            prepared.items.push_back({i, {}, e.top, e.bottom});
            ++i;
            continue;
        }
        PreparedPage::Item item{i, {}, 0, 0};
        item.run << QPointF(line->from.x, line->from.y) << QPointF(line->to.x, line->to.y);
        Extent e = ExtentOf{}(*line);
        std::size_t j = i + 1;
        for (; j < page.ops.size(); ++j) {
            const auto* next = std::get_if<LineOp>(&page.ops[j]);
            if (!next || !(next->pen == line->pen) || !(next->from == std::get<LineOp>(page.ops[j - 1]).to))
                break;
            item.run << QPointF(next->to.x, next->to.y);
            e.top = std::min(e.top, next->to.y - static_cast<double>(line->pen.width));
            e.bottom = std::max(e.bottom, next->to.y + static_cast<double>(line->pen.width));
        }
        simplify_polyline(item.run, line_tolerance);
        item.top = e.top;
        item.bottom = e.bottom;
        prepared.items.push_back(std::move(item));
        i = j;
    }
    return prepared;
}

// Sets the painter up to map `page_bounds` onto `target`; false for empty bounds.
bool map_page(QPainter& painter, const Rect& page_bounds, const QRectF& target,
              const ReplayOptions& options) {
    const double width = page_bounds.right - page_bounds.left;
    const double height = page_bounds.bottom - page_bounds.top;
    if (width <= 0 || height <= 0) return false;
    painter.setRenderHint(QPainter::Antialiasing, options.antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(target.topLeft());
    painter.scale(target.width() / width, target.height() / height);
    painter.translate(-page_bounds.left, -page_bounds.top);
    return true;
}

void draw_prepared(const Page& page, const PreparedPage& prepared, QPainter& painter,
                   const ReplayOptions& options) {
    Replayer replayer(painter, options);
    const WantedRows rows(painter.transform(), options);
    for (const PreparedPage::Item& item : prepared.items) {
        if (!rows.reach(item.top, item.bottom)) continue;
        if (item.run.isEmpty()) {
            std::visit(replayer, page.ops[item.op]);
            continue;
        }
        const Pen& pen = std::get<LineOp>(page.ops[item.op]).pen;
        painter.setPen(to_qpen(pen, options));
        if (item.run.size() == 2) {
            painter.drawLine(item.run[0], item.run[1]);
            continue;
        }
        const auto [first, count] = rows.piece(item.run, pen.width);
        if (count >= 2) painter.drawPolyline(item.run.constData() + first, static_cast<int>(count));
    }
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
    painter.save();
    if (map_page(painter, page_bounds, target, options)) {
        // The tolerance in report units: device pixels over the larger of the two scales.
        const QTransform& t = painter.transform();
        const double scale = std::max(std::abs(t.m11()), std::abs(t.m22()));
        draw_prepared(page, prepare(page, scale > 0 ? options.line_tolerance / scale : 0), painter, options);
    }
    painter.restore();
}

PreparedPage prepare_page(const Page& page, const Rect& page_bounds, const QRectF& target,
                          const ReplayOptions& options) {
    const double width = page_bounds.right - page_bounds.left;
    const double height = page_bounds.bottom - page_bounds.top;
    if (width <= 0 || height <= 0) return {};
    const double scale = std::max(std::abs(target.width() / width), std::abs(target.height() / height));
    return prepare(page, scale > 0 ? options.line_tolerance / scale : 0);
}

void replay_prepared(const Page& page, const PreparedPage& prepared, const Rect& page_bounds,
                     QPainter& painter, const QRectF& target, const ReplayOptions& options) {
    painter.save();
    if (map_page(painter, page_bounds, target, options)) draw_prepared(page, prepared, painter, options);
    painter.restore();
}

}  // namespace spiro::report
