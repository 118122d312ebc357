/*
 * Implements the off-screen surface as a QPainter held open over a 32-bit picture from
 * mapped_picture. set_size and copy_picture end the painter, reuse or replace the picture, then
 * open a new painter and apply the stored pen and font to it, so the painter always follows those
 * fields. The public drawing calls do nothing while no painter is open. Text is drawn one of three
 * ways: as a laid-out static text from its second writing in a font, as composed glyphs when it is
 * transparent, or with plain drawText. Every draw other than a one-pixel solid line clears the
 * remembered line end, so line_to never skips a pixel that may have changed.
 */
#include "ui/platform/surface.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPen>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/cp1252.h"
#include "ui/platform/mapped_picture.h"

namespace spiro::platform {

namespace {

// Reads the low 24 bits as red, green and blue and ignores the high byte: 0x336699 gives (0x33,
// 0x66, 0x99), always opaque.
QColor to_qcolor(Rgb c) {
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

Qt::PenStyle to_qt(PenStyle style) {
    switch (style) {
        case PenStyle::dash:
            return Qt::DashLine;
        case PenStyle::dot:
            return Qt::DotLine;
        case PenStyle::none:
            return Qt::NoPen;
        case PenStyle::solid:
            break;
    }
    return Qt::SolidLine;
}

}  // namespace

void install_font_substitutes() {
    // call_once inserts the substitutions a single time, however many surfaces are made and on
    // whichever threads.
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    });
}

Surface::Surface() {
    install_font_substitutes();
}

Surface::~Surface() {
    end_painting();
}

// A new QPainter starts with Qt's default pen and font, so the stored ones are applied again here;
// that is how a resize or copy_picture keeps them.
void Surface::begin_painting() {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    apply_pen();
    painter_->setFont(font_);
}

// Runs before image_ is replaced or freed, so no painter is left open on the old picture; it also
// works when no painter is open.
void Surface::end_painting() {
    if (painter_) painter_->end();
    painter_.reset();
    forget_line_end();
}

void Surface::set_size(int width, int height) {
    end_painting();
    // A surface of that size already keeps its memory: a fresh picture of a few megabytes costs a page fault
    // for every 4 KB the fill touches (the main graph is sized twice at start-up).
    const QSize size(std::max(width, 1), std::max(height, 1));
    // Widths and heights of zero or less were raised to 1 above, so a sized surface always has a
    // picture; a same-sized picture in another format, which copy_picture can leave, is replaced
    // as well.
    if (image_.size() != size || image_.format() != QImage::Format_RGB32)
        image_ = mapped_picture(size.width(), size.height());
    image_.fill(Qt::black);
    begin_painting();
}

void Surface::release() {
    end_painting();
    image_ = QImage();
}

void Surface::apply_pen() {
    // Setters called before the first set_size only store their values; begin_painting applies
    // them once a painter exists.
    if (!painter_) return;
    QPen pen(to_qcolor(pen_colour_));
    pen.setStyle(to_qt(pen_style_));
    // Width 1 is Qt's cosmetic one-pixel pen, which matches the thin lines of the graphs pixel for pixel.
    pen.setWidth(pen_width_ <= 1 ? 0 : pen_width_);
    pen.setCapStyle(Qt::SquareCap);
    painter_->setPen(pen);
}

// Always rebuilds the pen, unlike set_pen_colour, which skips a colour that is already set.
void Surface::set_pen(PenStyle style, int width, Rgb colour) {
    pen_style_ = style;
    pen_width_ = width;
    pen_colour_ = colour;
    apply_pen();
}

void Surface::set_pen_colour(Rgb colour) {
    if (colour == pen_colour_) return;
    pen_colour_ = colour;
    apply_pen();
}

void Surface::set_brush(BrushStyle style, Rgb colour) {
    brush_style_ = style;
    brush_colour_ = colour;
}

void Surface::set_font(const std::string& family, int char_width, int char_height, int weight) {
    FontRequest request{family, char_width, char_height, weight};
    // The graphs set their font before every write; the same font again keeps what was read of it.
    if (font_request_ == request) return;
    QFont font(QString::fromStdString(cp1252_to_utf8(family)));
    font.setPixelSize(std::max(char_height, 1));
    // Weights are clamped to 100..900. The stretch is the asked width over the average width in
    // percent: a width of 8 on an average of 6 gives 133. It is not set when the average reads 0.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    if (char_width > 0) {
        const int average = QFontMetrics(font).averageCharWidth();
        if (average > 0) font.setStretch(std::clamp(char_width * 100 / average, 1, 4000));
    }
    font_ = font;
    font_request_ = std::move(request);
    measure_font();
    if (painter_) painter_->setFont(font_);
}

void Surface::measure_font() {
    const QFontMetrics metrics(font_);
    font_ascent_ = metrics.ascent();
    font_height_ = metrics.height();
    font_exact_ascent_ = QFontMetricsF(font_).ascent();
    // The key changes with the font and keys both text caches, so a text laid out in one font is
    // never drawn in another.
    font_key_ = font_.key();
    font_measured_ = true;
}

void Surface::set_text_colour(Rgb colour) {
    text_colour_ = colour;
}

void Surface::set_transparent_text(bool transparent) {
    transparent_text_ = transparent;
}

void Surface::fill_rect(int x1, int y1, int x2, int y2) {
    // Empty or inverted rectangles draw nothing: with x1 == x2 == 5 no column is filled.
    if (!painter_ || x2 <= x1 || y2 <= y1) return;
    forget_line_end();
    painter_->fillRect(x1, y1, x2 - x1, y2 - y1, to_qcolor(brush_colour_));
}

void Surface::move_to(int x, int y) {
    pen_position_ = QPoint(x, y);
}

// Pen at (3,4), line_to(3,4) with a one-pixel solid pen in the colour the last line ended in draws
// nothing and returns false. A dashed, dotted or wide pen draws the point each time and clears the
// remembered end.
bool Surface::line_to(int x, int y) {
    const QPoint to(x, y);
    bool drew = false;
    if (painter_ && pen_style_ != PenStyle::none) {
        // Antialiasing is off and the colours opaque: a pixel drawn again in its own colour stays as it is.
        const bool one_pixel_solid = pen_style_ == PenStyle::solid && pen_width_ <= 1;
        const LineEnd end{to, pen_colour_};
        if (to != pen_position_) {
            painter_->drawLine(pen_position_, to);
            drew = true;
        } else if (!(one_pixel_solid && line_end_ == end)) {
            painter_->drawPoint(to);
            drew = true;
        }
        line_end_ = one_pixel_solid ? std::optional<LineEnd>(end) : std::nullopt;
    }
    pen_position_ = to;
    return drew;
}

void Surface::rectangle(int x1, int y1, int x2, int y2) {
    if (!painter_ || x2 <= x1 || y2 <= y1) return;
    if (brush_style_ == BrushStyle::solid) fill_rect(x1, y1, x2, y2);
    if (pen_style_ == PenStyle::none) return;
    forget_line_end();
    // The one-pixel pen outlines x..x+w inclusive, hence the minus one: rectangle(0,0,10,5)
    // outlines columns 0..9 and rows 0..4.
    painter_->drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

// Two stages: the first writing stores an empty entry and returns null, so the caller draws it
// plainly; the second prepares the entry. A full cache is emptied whole rather than losing single
// entries.
const Surface::LaidOutText* Surface::laid_out(const std::string& text) {
    constexpr std::size_t kMostTexts = 512;  // far more than one screen writes; numbers change often
    auto key = std::make_pair(font_key_, text);
    const auto found = laid_out_.find(key);
    if (found == laid_out_.end()) {
        if (laid_out_.size() >= kMostTexts) laid_out_.clear();
        laid_out_.emplace(std::move(key), LaidOutText{});
        return nullptr;
    }
    LaidOutText& entry = found->second;
    if (!entry.prepared) {
        const QString shown = QString::fromStdString(cp1252_to_utf8(text));
        entry.glyphs.setText(shown);
        entry.glyphs.setTextFormat(Qt::PlainText);
        entry.glyphs.prepare(QTransform(), font_);
        entry.advance = QFontMetrics(font_).horizontalAdvance(shown);
        entry.prepared = true;
    }
    return &entry;
}

void Surface::draw_plain_text(int x, int y, const std::string& text) {
    const QString shown = QString::fromStdString(cp1252_to_utf8(text));
    if (!transparent_text_) {
        // The opaque background spans the text's advance and the font's whole-pixel height, the
        // same box the laid-out path fills.
        painter_->fillRect(x, y, QFontMetrics(font_).horizontalAdvance(shown), font_height_,
                           to_qcolor(brush_colour_));
    }
    painter_->drawText(x, y + font_ascent_, shown);
}

bool Surface::draw_composed_text(int x, int y, const std::string& text) {
    constexpr std::size_t kMostFonts = 16;  // a drawer uses a handful
    auto found = composers_.find(font_key_);
    if (found == composers_.end()) {
        // At 16 fonts every composer is dropped and rebuilt on demand.
        if (composers_.size() >= kMostFonts) composers_.clear();
        found = composers_.emplace(font_key_, std::make_unique<GlyphComposer>(font_)).first;
    }
    const std::optional<QGlyphRun> glyphs = found->second->compose(text);
    if (!glyphs) return false;
    painter_->drawGlyphRun(QPointF(x, y + font_ascent_), *glyphs);
    return true;
}

void Surface::text_out(int x, int y, const std::string& text) {
    if (!painter_) return;
    forget_line_end();
    if (log_texts_) drawn_texts_.push_back({x, y, text, text_colour_});
    if (!font_measured_) measure_font();  // no font asked for yet: Qt's default font
    // The text colour is drawn as the pen, so the line pen is saved here and restored at the end.
    const QPen pen = painter_->pen();
    painter_->setPen(to_qcolor(text_colour_));
    if (const LaidOutText* laid = laid_out(text)) {
        if (!transparent_text_) {
            painter_->fillRect(x, y, laid->advance, font_height_, to_qcolor(brush_colour_));
        }
        // The laid-out text is placed by its top, its baseline the font's exact ascent below; the baseline
        // belongs at y plus the whole-pixel ascent.
        painter_->drawStaticText(QPointF(x, y + font_ascent_ - font_exact_ascent_), laid->glyphs);
    } else if (!transparent_text_ || !draw_composed_text(x, y, text)) {
        draw_plain_text(x, y, text);
    }
    painter_->setPen(pen);
}

void Surface::copy_rect(int x, int y, int w, int h, const Surface& source, int sx, int sy) {
    if (!painter_ || w <= 0 || h <= 0 || source.image_.isNull()) return;
    forget_line_end();
    painter_->drawImage(QPoint(x, y), source.image_, QRect(sx, sy, w, h));
}

void Surface::draw_image(int x, int y, const QImage& image) {
    if (!painter_) return;
    forget_line_end();
    painter_->drawImage(QPoint(x, y), image);
}

void Surface::stamp(int x, int y, const Surface& picture) {
    draw_image(x, y, picture.image_);
    if (!log_texts_) return;
    // Logged texts shift by the stamp position: a text logged at (2,3) stamped at (100,50) is
    // logged at (102,53).
    for (DrawnText text : picture.drawn_texts_) {
        text.x += x;
        text.y += y;
        drawn_texts_.push_back(std::move(text));
    }
}

void Surface::copy_picture(const Surface& source) {
    // Copying onto itself would end the painter only to copy the same pixels, so it returns at
    // once.
    if (&source == this) return;
    end_painting();
    if (source.image_.isNull()) {
        image_ = QImage();
        return;
    }
    // Equal size, format and row stride let one memcpy fill the kept memory. Other RGB32 sources
    // get a fresh mapped picture filled row by row, copying the shorter stride, since the two
    // strides can differ.
    if (image_.size() == source.image_.size() && image_.format() == source.image_.format() &&
        image_.bytesPerLine() == source.image_.bytesPerLine()) {
        std::memcpy(image_.bits(), source.image_.constBits(), static_cast<std::size_t>(image_.sizeInBytes()));
    } else if (source.image_.format() != QImage::Format_RGB32) {
        image_ = source.image_.copy();
    } else {
        image_ = mapped_picture(source.image_.width(), source.image_.height());
        const qsizetype row = std::min(image_.bytesPerLine(), source.image_.bytesPerLine());
        for (int y = 0; y < image_.height(); ++y)
            std::memcpy(image_.scanLine(y), source.image_.constScanLine(y), static_cast<std::size_t>(row));
    }
    begin_painting();
}

void Surface::blit(QPainter& painter, int x, int y, int w, int h, int sx, int sy) const {
    if (image_.isNull()) return;
    painter.drawImage(QPoint(x, y), image_, QRect(sx, sy, w, h));
}

Rgb Surface::pixel(int x, int y) const {
    // A point outside the picture, or no picture at all, reads as 0 (black); the alpha byte is
    // masked off.
    if (image_.isNull() || !image_.rect().contains(x, y)) return 0;
    return image_.pixel(x, y) & 0xFFFFFF;
}

bool Surface::save_png(const std::string& path) const {
    return image_.save(QString::fromStdString(path), "PNG");
}

}  // namespace spiro::platform
