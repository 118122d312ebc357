#pragma once
// An off-screen drawing surface: a 32-bit RGB picture with a pen, a brush, a font and the line, rectangle,
// text and block-copy calls the graphs use, in pixels with the origin top left. Antialiasing is off, so a
// line or a filled area has exactly the colour it was given. The painter stays open while the surface has a
// size, so drawing many short lines costs only the lines.
//
// Line semantics: line_to draws from the pen position to the point, both end pixels included, and moves the
// pen there. fill_rect and copy_rect take the right and bottom edge as exclusive (a rectangle of width w
// covers x .. x + w - 1).
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QStaticText>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/platform/glyph_composer.h"

class QWidget;

namespace spiro::platform {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

enum class PenStyle { solid, dash, dot, none };
enum class BrushStyle { solid, none };

class Surface {
  public:
    Surface();
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Sizes the picture (its content becomes black) and keeps pen, brush, font and pen position.
    void set_size(int width, int height);
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    bool has_size() const { return !image_.isNull(); }
    // Frees the picture; the surface has no size afterwards.
    void release();

    void set_pen(PenStyle style, int width, Rgb colour);
    void set_pen_colour(Rgb colour);
    Rgb pen_colour() const { return pen_colour_; }
    void set_brush(BrushStyle style, Rgb colour);
    // A font as the graphs ask for it: a family name, a character width and height in pixels and a weight
    // (1..1000, 400 normal). The width sets the stretch relative to the family's average character width.
    void set_font(const std::string& family, int char_width, int char_height, int weight);
    void set_text_colour(Rgb colour);
    // Transparent text leaves the background behind the glyphs; opaque text fills it with the brush colour.
    void set_transparent_text(bool transparent);

    // Fills x1 <= x < x2, y1 <= y < y2 with the brush colour.
    void fill_rect(int x1, int y1, int x2, int y2);
    void move_to(int x, int y);
    // Returns whether it drew: a one-pixel solid line standing on the pixel it last ended on, in the same
    // colour, with nothing drawn since, changes nothing and draws nothing.
    bool line_to(int x, int y);
    QPoint pen_position() const { return pen_position_; }
    // The outline of x1..x2-1, y1..y2-1 in the pen, filled with the brush unless the brush is none.
    void rectangle(int x1, int y1, int x2, int y2);
    // Text (Windows-1252) with its top-left corner at (x, y). A text written again in the same font is
    // laid out once: a running test writes the same labels every display frame.
    void text_out(int x, int y, const std::string& text);
    // Texts written since the log was switched on, for checks of what a drawer wrote where.
    struct DrawnText {
        int x = 0, y = 0;
        std::string text;
        Rgb colour = 0;
    };
    void log_texts(bool on) { log_texts_ = on; }
    std::vector<DrawnText>& drawn_texts() { return drawn_texts_; }
    // Copies the w x h rectangle at (sx, sy) of `source` to (x, y) of this surface.
    void copy_rect(int x, int y, int w, int h, const Surface& source, int sx, int sy);
    // Copies a picture whole to (x, y).
    void draw_image(int x, int y, const QImage& image);
    // Copies `picture` whole to (x, y), with the texts it logged (placed at (x, y)) when this surface logs:
    // texts drawn once on a picture of their own and stamped where they belong.
    void stamp(int x, int y, const Surface& picture);
    // Becomes a copy of `source`'s whole picture, its size included (no size when `source` has none); keeps
    // pen, brush, font and pen position. The memory of a picture of that size is kept, and the pixels are
    // copied once, not filled first.
    void copy_picture(const Surface& source);

    // Paints the w x h rectangle at (sx, sy) of this surface onto `painter` at (x, y) (a widget's paint
    // event blits this way).
    void blit(QPainter& painter, int x, int y, int w, int h, int sx, int sy) const;

    const QImage& image() const { return image_; }
    Rgb pixel(int x, int y) const;
    bool save_png(const std::string& path) const;

  private:
    void begin_painting();
    void end_painting();
    void apply_pen();
    // A text as laid out in one font: its glyphs placed once, its width for the opaque background. A text
    // is laid out when it is written the second time: most numbers are written once, and laying out costs
    // more than one plain drawing.
    struct LaidOutText {
        QStaticText glyphs;
        int advance = 0;
        bool prepared = false;
    };
    // The text's layout, or null the first time the text is written in the font.
    const LaidOutText* laid_out(const std::string& text);
    void draw_plain_text(int x, int y, const std::string& text);
    // Draws a transparent text as its characters' glyphs without shaping, where that places them as shaping
    // would (GlyphComposer); false, drawing nothing, where it does not.
    bool draw_composed_text(int x, int y, const std::string& text);
    void measure_font();
    // Something other than a one-pixel solid line drew: the pixel a line last ended on may have changed.
    void forget_line_end() { line_end_.reset(); }

    QImage image_;
    std::unique_ptr<QPainter> painter_;
    PenStyle pen_style_ = PenStyle::solid;
    int pen_width_ = 1;
    Rgb pen_colour_ = 0;
    BrushStyle brush_style_ = BrushStyle::solid;
    Rgb brush_colour_ = 0xFFFFFF;
    QFont font_;
    // What set_font was last asked for, so that asking again keeps the font and its laid-out texts.
    struct FontRequest {
        std::string family;
        int char_width = 0, char_height = 0, weight = 0;
        bool operator==(const FontRequest&) const = default;
    };
    std::optional<FontRequest> font_request_;
    // The font's metrics, read once a font: its ascent and height in whole pixels (as QFontMetrics gives
    // them) and its exact ascent (where a laid-out text's first baseline lies below its top).
    int font_ascent_ = 0, font_height_ = 0;
    double font_exact_ascent_ = 0;
    bool font_measured_ = false;
    // Texts laid out, by font (its key) and text; emptied when it grows past a few hundred entries.
    std::map<std::pair<QString, std::string>, LaidOutText> laid_out_;
    QString font_key_;
    // The glyph composers of the fonts written in, by font key; emptied when it grows past a few fonts.
    std::map<QString, std::unique_ptr<GlyphComposer>> composers_;
    Rgb text_colour_ = 0;
    bool transparent_text_ = false;
    bool log_texts_ = false;
    std::vector<DrawnText> drawn_texts_;
    QPoint pen_position_{0, 0};
    // The pixel the last one-pixel solid line (or point) ended on, and its colour, while nothing else drew
    // since: a live trace that stays on one pixel for many samples draws it once, not once a sample.
    struct LineEnd {
        QPoint at;
        Rgb colour = 0;
        bool operator==(const LineEnd&) const = default;
    };
    std::optional<LineEnd> line_end_;
};

// Makes the Windows font names the program asks for resolve to the installed families ("Calibri" to
// Carlito, "Arial" to Liberation Sans, "Tahoma" to DejaVu Sans), so text is never drawn as empty boxes.
// Idempotent; Surface calls it.
void install_font_substitutes();

}  // namespace spiro::platform
