#pragma once
// The canvas every report drawer draws on: the current pen, brush, font and pen position, and the drawing
// calls, each recorded as one operation of the document's last page. What a drawer leaves in the pen, brush
// and font is what the next one draws with, also across pages.
#include <memory>
#include <string>

#include "report/display_list.h"

namespace spiro::report {

class Canvas {
  public:
    // Draws onto `document`'s last page; a document without pages gets its first one.
    explicit Canvas(Document& document);

    // Starts a new page; later calls draw on it.
    void new_page();

    Pen pen;
    Brush brush;
    Font font;

    void move_to(std::int32_t x, std::int32_t y);
    // A line from the pen position to (x, y), which becomes the pen position.
    void line_to(std::int32_t x, std::int32_t y);
    // move_to(x1, y1), then line_to(x2, y2).
    void line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        move_to(x1, y1);
        line_to(x2, y2);
    }
    void fill_rect(const Rect& rect);
    void ellipse(const Rect& rect);
    void round_rect(const Rect& rect, std::int32_t radius_x, std::int32_t radius_y);
    void text_out(std::int32_t x, std::int32_t y, const std::string& text);
    void draw_picture(const Rect& rect, std::shared_ptr<const Picture> picture, const PictureFit& fit);

    Point position() const { return position_; }
    Page& page() { return document_.pages.back(); }
    Document& document() { return document_; }

  private:
    Document& document_;
    Point position_{};
};

}  // namespace spiro::report
