/*
 * Records each drawing call as one operation on the document's last page, copying in the pen,
 * brush and font in force at that call.
 */
#include "report/canvas.h"

#include <utility>

namespace spiro::report {

// Guarantees at least one page, because page() takes pages.back(), which must not be called on an
// empty list.
Canvas::Canvas(Document& document) : document_(document) {
    if (document_.pages.empty()) document_.pages.emplace_back();
}

void Canvas::new_page() {
    document_.pages.emplace_back();
}

void Canvas::move_to(std::int32_t x, std::int32_t y) {
    position_ = {x, y};
}

void Canvas::line_to(std::int32_t x, std::int32_t y) {
    page().ops.emplace_back(LineOp{position_, {x, y}, pen});
    // Advancing the position lets chained line_to calls draw one connected path.
    position_ = {x, y};
}

void Canvas::fill_rect(const Rect& rect) {
    page().ops.emplace_back(FillRectOp{rect, brush});
}

void Canvas::ellipse(const Rect& rect) {
    page().ops.emplace_back(EllipseOp{rect, pen, brush});
}

void Canvas::round_rect(const Rect& rect, std::int32_t radius_x, std::int32_t radius_y) {
    page().ops.emplace_back(RoundRectOp{rect, radius_x, radius_y, pen, brush});
}

void Canvas::text_out(std::int32_t x, std::int32_t y, const std::string& text) {
    if (text.empty()) return;  // draws nothing on any output
    page().ops.emplace_back(TextOp{{x, y}, text, font, brush});
}

void Canvas::draw_picture(const Rect& rect, std::shared_ptr<const Picture> picture, const PictureFit& fit) {
    // A null or empty picture records nothing, so its box stays blank.
    if (!picture || picture->bytes.empty()) return;
    page().ops.emplace_back(PictureOp{rect, std::move(picture), fit});
}

}  // namespace spiro::report
