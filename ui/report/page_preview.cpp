/*
 * Draws the current page of a copied document into the scroll area's viewport. page_pixels turns
 * the zoom mode into the page's size on screen, update_scroll_bars sets the scroll ranges to that
 * size plus margins and shadow, and paintEvent places the paper and replays the page onto it. A
 * new document or page emits changed; zoom and resize changes re-range the scroll bars before the
 * next paint.
 */
#include "ui/report/page_preview.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "report/page_model.h"
#include "ui/report/page_replay.h"

namespace spiro::report {

namespace {

constexpr int kMargin = 6;
constexpr int kShadow = 10;
constexpr int kBorder = 1;

}  // namespace

PagePreview::PagePreview(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("PrintPreview"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void PagePreview::set_document(const Document& document) {
    document_ = document;
    // An empty document keeps page 0, which paintEvent draws as a blank paper.
    current_ = document_.pages.empty() ? 0 : 1;
    update_scroll_bars();
    viewport()->update();
    emit changed();
}

void PagePreview::set_current_page(int page) {
    // Page 9 of a 3-page document becomes 3, page 0 becomes 1; with no pages the page is always 0.
    const int clamped = page_count() == 0 ? 0 : std::clamp(page, 1, page_count());
    // No repaint or signal when the page stays the same.
    if (clamped == current_) return;
    current_ = clamped;
    viewport()->update();
    emit changed();
}

void PagePreview::set_zoom(PreviewZoom mode, int percent) {
    mode_ = mode;
    // A percent of 0 or less becomes 1, so the scale is never zero.
    percent_ = std::max(1, percent);
    update_scroll_bars();
    viewport()->update();
}

QSize PagePreview::page_pixels() const {
    const double page_w = kA4PageBounds.right - kA4PageBounds.left;  // hundredths of a millimetre
    const double page_h = kA4PageBounds.bottom - kA4PageBounds.top;
    // The room left for the paper once both margins and the shadow are taken off, at least 1
    // pixel.
    const double room_w = std::max(1, viewport()->width() - 2 * kMargin - kShadow);
    const double room_h = std::max(1, viewport()->height() - 2 * kMargin - kShadow);
    double scale = 0;  // pixels per report unit
    switch (mode_) {
        case PreviewZoom::percent:
            // 2540 hundredths of a millimetre make an inch: at 96 dpi and 100 %, a page 21000
            // units wide is 21000 × 96 / 2540 ≈ 793 pixels.
            scale = logicalDpiX() / 2540.0 * percent_ / 100.0;
            break;
        case PreviewZoom::page_width:
            scale = room_w / page_w;
            break;
        case PreviewZoom::page_height:
            scale = room_h / page_h;
            break;
        case PreviewZoom::whole_page:
            scale = std::min(room_w / page_w, room_h / page_h);
            break;
    }
    // Truncated to whole pixels and kept at least 1 in each direction.
    return {std::max(1, static_cast<int>(page_w * scale)), std::max(1, static_cast<int>(page_h * scale))};
}

void PagePreview::set_grayscale(bool grayscale) {
    grayscale_ = grayscale;
    viewport()->update();
}

void PagePreview::update_scroll_bars() {
    const QSize page = page_pixels();
    const int total_w = page.width() + 2 * kMargin + kShadow;
    const int total_h = page.height() + 2 * kMargin + kShadow;
    // Example: 900 pixels of page, margins and shadow in a 600-pixel view give the range 0..300; a
    // page that fits gives 0..0.
    horizontalScrollBar()->setRange(0, std::max(0, total_w - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, total_h - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

void PagePreview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_bars();
}

void PagePreview::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QSize page = page_pixels();
    const int total_w = page.width() + 2 * kMargin + kShadow;
    // Centred across when narrower than the view; vertically it always starts at the top and
    // follows the scroll bar.
    const int x0 =
        total_w < viewport()->width() ? (viewport()->width() - total_w) / 2 : -horizontalScrollBar()->value();
    const int y0 = -verticalScrollBar()->value();
    const QRect paper(x0 + kMargin, y0 + kMargin, page.width(), page.height());
    // The shadow is filled first, offset by 10 pixels, and the paper then covers all but its right
    // and bottom edges.
    painter.fillRect(paper.translated(kShadow, kShadow), Qt::black);
    painter.fillRect(paper, Qt::white);
    painter.setPen(QPen(QColor(0, 0, 128), kBorder));
    // Shrunk by one pixel so the 1-pixel border lies inside the paper's rectangle.
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    if (current_ >= 1 && current_ <= page_count()) {
        ReplayOptions options;
        options.grayscale = grayscale_;
        replay_page(document_.pages[static_cast<std::size_t>(current_ - 1)], kA4PageBounds, painter,
                    QRectF(paper), options);
    }
}

}  // namespace spiro::report
