#pragma once
// The report window's preview: shows one page of a document at a zoom, on a white paper with a navy border
// and a 10-pixel shadow, 6 pixels from the edges, scrolling smoothly when the page is larger than the view.
// 100 % is the page's physical size at the screen's resolution; the fit modes follow the view's size.
#include <QAbstractScrollArea>

#include "report/display_list.h"

namespace spiro::report {

enum class PreviewZoom { percent, page_width, page_height, whole_page };

// What the preview is doing: printing and composing refuse a new print.
enum class PreviewState { idle, composing, printing };

class PagePreview : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit PagePreview(QWidget* parent = nullptr);

    // The document shown; the preview keeps a copy. The current page becomes 1 (0 for an empty document).
    void set_document(const Document& document);
    const Document& document() const { return document_; }

    int page_count() const { return static_cast<int>(document_.pages.size()); }
    int current_page() const { return current_; }
    // Moves to page `page` (clamped to 1..page_count).
    void set_current_page(int page);

    void set_zoom(PreviewZoom mode, int percent = 100);
    PreviewZoom zoom_mode() const { return mode_; }
    // The page's size on screen in pixels at the present zoom.
    QSize page_pixels() const;

    void set_grayscale(bool grayscale);
    bool grayscale() const { return grayscale_; }

    PreviewState state() const { return state_; }
    void set_state(PreviewState state) { state_ = state; }

  signals:
    // The current page or the page count changed.
    void changed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void update_scroll_bars();

    Document document_;
    int current_ = 0;
    PreviewZoom mode_ = PreviewZoom::whole_page;
    int percent_ = 100;
    bool grayscale_ = false;
    PreviewState state_ = PreviewState::idle;
};

}  // namespace spiro::report
