#include "ui/patients/trend_picture.h"

#include <QFont>
#include <QPainter>
#include <cmath>

#include "core/number_text.h"
#include "patients/trend_graphs.h"
#include "platform/cp1252.h"
#include "ui/platform/surface.h"

namespace spiro::patients {

namespace {

QColor colour_of(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QString shown(const std::string& text) {
    return QString::fromStdString(platform::cp1252_to_utf8(text));
}

const QColor kGridGray(128, 128, 128);
const QColor kSelectedMarker(255, 255, 0);
const QColor kOtherMarker(192, 192, 192);

}  // namespace

TrendPicture::TrendPicture() : image_(kTrendPictureWidth, kTrendPictureHeight, QImage::Format_RGB32) {
    platform::install_font_substitutes();
    image_.fill(Qt::white);
}

void TrendPicture::set_font(const std::string& family, int points) {
    font_family_ = family;
    font_points_ = points;
}

QFont TrendPicture::label_font() const {
    QFont font(shown(font_family_));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font_points_ * 96.0 / 72.0))));
    return font;
}

// The grid, and with it the value baseline (the zero of every graph), the value scale and the date of each
// column, so that the dates stand under the columns whether or not a graph is drawn. A single consultation
// makes no trend: the picture stays blank. A date that would run into the one before it is left out (many
// consultations close together).
void TrendPicture::clear(core::trend& table) {
    image_.fill(Qt::white);
    value_labels_.clear();
    const int n = std::min<int>(table.trend_count, static_cast<int>(table.trend_values.size()));
    if (n > 1) {
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(kGridGray, 0));
        for (int i = 0; i < n; ++i) {
            const int x = trend_column_x(i, n) + kTrendColumnLeft;
            painter.drawLine(x, 0, x, kTrendPictureHeight);
        }
        const int baseline = kTrendPictureHeight - kTrendBaselineAbove;
        painter.drawLine(kTrendColumnLeft, baseline, kTrendPictureWidth - 1, baseline);

        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(label_font());
        draw_unit_scale(painter);
        painter.setPen(Qt::black);
        const QFontMetrics metrics = painter.fontMetrics();
        int free_from = 0;  // x where the next date may start
        for (int i = 0; i < n && static_cast<std::size_t>(i) < table.trend_dates.size(); ++i) {
            const int x = trend_column_x(i, n) + kTrendLabelLeft;
            if (x < free_from) continue;
            const QString date = shown(table.trend_dates[static_cast<std::size_t>(i)]);
            painter.drawText(x, kTrendPictureHeight - 10 + metrics.ascent(), date);
            free_from = x + metrics.horizontalAdvance(date) + metrics.averageCharWidth();
        }
    }
    table.trend_graph_shown.fill(0);
}

// The gray axis with a tick every 5 units and the unit figures beside the ticks, centred on their height,
// under the units caption.
void TrendPicture::draw_unit_scale(QPainter& painter) const {
    const int baseline = kTrendPictureHeight - kTrendBaselineAbove;
    const QFontMetrics metrics = painter.fontMetrics();
    const int top = baseline - trend_value_height((kTrendUnitFigures - 1) * kTrendUnitStep, kTrendUnitScale);
    painter.setPen(QPen(kGridGray, 0));
    painter.drawLine(kTrendScaleAxisX, top, kTrendScaleAxisX, baseline);
    for (int k = 0; k < kTrendUnitFigures; ++k) {
        const int y = baseline - trend_value_height(k * kTrendUnitStep, kTrendUnitScale);
        painter.setPen(QPen(kGridGray, 0));
        painter.drawLine(kTrendScaleAxisX, y, kTrendScaleAxisX + kTrendScaleTick, y);
        painter.setPen(Qt::black);
        painter.drawText(kTrendUnitFigureX, y - metrics.height() / 2 + metrics.ascent(),
                         QString::number(k * kTrendUnitStep));
    }
    painter.drawText(kTrendUnitFigureX, 1 + metrics.ascent(), shown(units_caption_));
}

// The percent figures of the FEV1/FVC graph, right-aligned at the picture's edge under the "%" caption.
void TrendPicture::draw_percent_scale(QPainter& painter, double scale) const {
    const int baseline = kTrendPictureHeight - kTrendBaselineAbove;
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(Qt::black);
    const auto right_aligned = [&](int y_top, const QString& text) {
        painter.drawText(kTrendPercentFigureRight - metrics.horizontalAdvance(text), y_top + metrics.ascent(),
                         text);
    };
    for (int k = 0; k < kTrendPercentFigures; ++k) {
        const int y = baseline - trend_value_height(k * kTrendPercentStep, scale);
        right_aligned(y - metrics.height() / 2, QString::number(k * kTrendPercentStep));
    }
    right_aligned(1 + metrics.height(), QStringLiteral("%"));
}

void TrendPicture::draw_graph(core::trend& table, int graph) {
    const int n = std::min<int>(table.trend_count, static_cast<int>(table.trend_values.size()));
    if (graph < 0 || graph >= core::kTrendGraphs || n < 2) return;
    const TrendGraph& g = kTrendGraphTable[static_cast<std::size_t>(graph)];
    table.trend_graph_shown[static_cast<std::size_t>(graph)] = 1;
    const int h = kTrendPictureHeight;
    const auto x_of = [n](int i) { return trend_column_x(i, n) + kTrendColumnLeft; };
    const auto height_of = [&](int i) {
        return trend_value_height(
            table.trend_values[static_cast<std::size_t>(i)][static_cast<std::size_t>(g.element)], g.scale);
    };

    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(label_font());
    if (g.scale != kTrendUnitScale) draw_percent_scale(painter, g.scale);

    // The value labels in black without background, above each column's date. A label that would cover
    // one already written (another graph's value close to it) goes up until it stands free.
    painter.setPen(Qt::black);
    const QFontMetrics metrics = painter.fontMetrics();
    for (int i = 0; i < n; ++i) {
        const double v = table.trend_values[static_cast<std::size_t>(i)][static_cast<std::size_t>(g.element)];
        const QString label = shown(core::format_fixed(v, 4, 2));
        QRect box(trend_column_x(i, n) + kTrendLabelLeft, h - 25 - height_of(i),
                  metrics.horizontalAdvance(label), metrics.ascent());
        for (int tries = 0; tries < 40 && covers_a_label(box); ++tries) box.translate(0, -2);
        painter.drawText(box.left(), box.top() + metrics.ascent(), label);
        value_labels_.push_back(box);
    }

    // The line through the columns, then a marker on each.
    const QPen pen(colour_of(g.rgb), 0);
    painter.setPen(pen);
    for (int i = 1; i < n; ++i) {
        painter.drawLine(x_of(i - 1), h - kTrendBaselineAbove - height_of(i - 1), x_of(i),
                         h - kTrendBaselineAbove - height_of(i));
    }
    for (int i = 0; i < n; ++i) {
        painter.setBrush(i == table.trend_selected ? kSelectedMarker : kOtherMarker);
        // The box (x - 4, y - 4) to (x + 4, y + 4) with its right and bottom edge outside the ellipse.
        const int x = x_of(i);
        const int y = h - kTrendBaselineAbove - height_of(i);
        painter.drawEllipse(QRect(x - 4, y - 4, 7, 7));
    }
}

bool TrendPicture::covers_a_label(const QRect& box) const {
    for (const QRect& written : value_labels_) {
        if (written.intersects(box)) return true;
    }
    return false;
}

void TrendPicture::draw(core::trend& table, const std::array<bool, core::kTrendGraphs>& checked) {
    clear(table);
    for (int k = 0; k < core::kTrendGraphs; ++k) {
        if (checked[static_cast<std::size_t>(k)]) draw_graph(table, k);
    }
}

}  // namespace spiro::patients
