#pragma once
// The report's page display list: every drawing operation of a report page, recorded in the report's units
// (hundredths of a millimetre on an A4 portrait page, y from the top) with the pen, brush and font it was
// drawn with. A document is a list of pages. The list knows nothing of painting: the replay onto a QPainter
// (screen, printer, image) lives in ui/report, and a page file writer can walk the same operations.
//
// Texts hold Windows-1252 bytes, like every stored text.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/print_grid_colour.h"

namespace spiro::report {

using Colour = core::RgbColour;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Left, top, right, bottom.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class PenStyle : std::uint8_t { solid, clear };

struct Pen {
    Colour colour{};
    std::int32_t width = 1;  // report units; 0 draws the thinnest line the output has
    PenStyle style = PenStyle::solid;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    Colour colour{255, 255, 255};
    bool hollow = false;  // a hollow brush fills nothing
    friend bool operator==(const Brush&, const Brush&) = default;
};

struct Font {
    std::string name = "Calibri";
    std::int32_t size_pt = 8;  // points; an em is size_pt × 2540 / 72 report units
    bool bold = false;
    Colour colour{};
    friend bool operator==(const Font&, const Font&) = default;
};

// The em of a font in report units.
constexpr double em_units(double size_pt) {
    return size_pt * 2540.0 / 72.0;
}

// An encoded picture (JPEG, PNG or BMP bytes), shared by every page that shows it.
struct Picture {
    std::vector<std::uint8_t> bytes;
};

// How a picture is fitted into its rectangle.
struct PictureFit {
    bool proportional = true;  // keep the picture's aspect ratio
    bool shrink_only = true;   // never enlarge a picture that fits
    bool centred = true;       // centre the drawn picture in the rectangle (else top left)
    friend bool operator==(const PictureFit&, const PictureFit&) = default;
};

// The rectangle a picture of `width` × `height` (any unit, only the ratio and, with shrink_only, the size in
// report units count) takes in `box` under `fit`. An empty picture or box gives an empty rectangle at the
// box's top left.
Rect fit_picture(const Rect& box, std::int32_t width, std::int32_t height, const PictureFit& fit);

// A straight line from `from` to `to` (the canvas's move-to / line-to).
struct LineOp {
    Point from;
    Point to;
    Pen pen;
};

// A rectangle filled with the brush, without outline (a hollow brush fills nothing).
struct FillRectOp {
    Rect rect;
    Brush brush;
};

// An ellipse in its bounding rectangle, outlined with the pen and filled with the brush.
struct EllipseOp {
    Rect rect;
    Pen pen;
    Brush brush;
};

// A rectangle with rounded corners of radii `radius_x`, `radius_y`, outlined with the pen and filled with the
// brush.
struct RoundRectOp {
    Rect rect;
    std::int32_t radius_x = 0;
    std::int32_t radius_y = 0;
    Pen pen;
    Brush brush;
};

// A one-line text whose cell (ascent plus descent of the font) has its top left corner at `at`. With a solid
// brush the cell is first filled with the brush colour, as the platform's text output did.
struct TextOp {
    Point at;
    std::string text;
    Font font;
    Brush brush;
};

// A picture drawn into `rect` by `fit`.
struct PictureOp {
    Rect rect;
    std::shared_ptr<const Picture> picture;
    PictureFit fit;
};

using DrawOp = std::variant<LineOp, FillRectOp, EllipseOp, RoundRectOp, TextOp, PictureOp>;

struct Page {
    std::vector<DrawOp> ops;
};

struct Document {
    std::vector<Page> pages;
};

}  // namespace spiro::report
