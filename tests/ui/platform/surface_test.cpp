// The drawing surface: the edges of filled and copied rectangles, lines that reach both end points, and
// text in the program's font names drawn with an installed face.
#include "ui/platform/surface.h"
#include "support/own_qt_application.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <functional>
#include <string>

namespace spiro::platform {
namespace {

class SurfaceTest : public ::testing::Test, protected test::OwnQtApplication<QGuiApplication> {};

TEST_F(SurfaceTest, RectanglesExcludeTheirRightAndBottomEdgesAndLinesIncludeBothEnds) {
    Surface a;
    a.set_size(20, 10);
    a.set_brush(BrushStyle::solid, 0x112233);
    a.fill_rect(2, 3, 5, 6);
    EXPECT_EQ(a.pixel(2, 3), 0x112233u);
    EXPECT_EQ(a.pixel(4, 5), 0x112233u);
    EXPECT_EQ(a.pixel(5, 5), 0x000000u);
    EXPECT_EQ(a.pixel(4, 6), 0x000000u);

    a.set_pen(PenStyle::solid, 1, 0xFF0000);
    a.move_to(10, 1);
    a.line_to(17, 8);
    EXPECT_EQ(a.pixel(10, 1), 0xFF0000u);
    EXPECT_EQ(a.pixel(17, 8), 0xFF0000u);
    EXPECT_EQ(a.pen_position(), QPoint(17, 8));

    Surface b;
    b.set_size(20, 10);
    b.copy_rect(0, 0, 4, 4, a, 2, 3);  // 2..5 x 3..6 of a: the filled 3 x 3 and one column and row beyond
    EXPECT_EQ(b.pixel(0, 0), 0x112233u);
    EXPECT_EQ(b.pixel(2, 2), 0x112233u);
    EXPECT_EQ(b.pixel(3, 3), 0x000000u);
    EXPECT_EQ(b.pixel(4, 0), 0x000000u);  // outside the copied width
}

// A trace that stays on one pixel draws it again at every sample. What drew over the pixel since the line
// ended there (in blue or black here), or a new pen colour, must not keep it from being drawn again.
TEST_F(SurfaceTest, APointOnTheLastLinesEndIsDrawnAgainWhenSomethingDrewOverIt) {
    Surface black;
    black.set_size(4, 4);
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    const struct {
        const char* between;
        std::function<void(Surface&)> draw;
        Rgb point_colour;
    } cases[] = {
        {"nothing", [](Surface&) {}, 0xFF0000},
        {"a new pen colour", [](Surface& s) { s.set_pen_colour(0x00FF00); }, 0x00FF00},
        {"a filled rectangle", [](Surface& s) { s.fill_rect(4, 4, 7, 7); }, 0xFF0000},
        {"an outlined rectangle",
         [](Surface& s) {
             s.set_pen_colour(0x0000FF);
             s.rectangle(5, 5, 8, 8);
             s.set_pen_colour(0xFF0000);
         },
         0xFF0000},
        {"a copied block", [&](Surface& s) { s.copy_rect(4, 4, 3, 3, black, 0, 0); }, 0xFF0000},
        {"a picture", [&](Surface& s) { s.draw_image(4, 4, blue); }, 0xFF0000},
        {"opaque text",
         [](Surface& s) {
             s.set_font("Arial", 0, 12, 400);
             s.set_transparent_text(false);
             s.text_out(0, 0, "####");
         },
         0xFF0000},
    };
    for (const auto& c : cases) {
        Surface s;
        s.set_size(10, 10);
        s.set_brush(BrushStyle::solid, 0x0000FF);
        s.set_pen(PenStyle::solid, 1, 0xFF0000);
        s.move_to(0, 0);
        s.line_to(5, 5);
        c.draw(s);
        s.line_to(5, 5);
        EXPECT_EQ(s.pixel(5, 5), c.point_colour) << "between them: " << c.between;
    }
}

// Sizing again, to the same size or another, blackens the whole picture and keeps drawing on it.
TEST_F(SurfaceTest, SizingAgainBlackensThePicture) {
    for (const QSize again : {QSize(20, 10), QSize(30, 12)}) {
        Surface s;
        s.set_size(20, 10);
        s.set_brush(BrushStyle::solid, 0x112233);
        s.fill_rect(0, 0, 20, 10);
        s.set_size(again.width(), again.height());
        EXPECT_EQ(QSize(s.width(), s.height()), again);
        EXPECT_EQ(s.pixel(0, 0), 0x000000u);
        EXPECT_EQ(s.pixel(again.width() - 1, again.height() - 1), 0x000000u);
        s.fill_rect(1, 1, 2, 2);
        EXPECT_EQ(s.pixel(1, 1), 0x112233u);
    }
}

// A copy of a whole picture takes the source's size and pixels, keeps the memory of a picture of that size,
// draws on afterwards without touching the source, and a source without a picture leaves none.
TEST_F(SurfaceTest, CopyingAWholePictureTakesItsSizeAndPixels) {
    Surface source;
    source.set_size(20, 10);
    source.set_brush(BrushStyle::solid, 0x112233);
    source.fill_rect(0, 0, 20, 10);
    source.set_brush(BrushStyle::solid, 0xFF0000);
    source.fill_rect(19, 9, 20, 10);  // the last pixel
    for (const QSize before : {QSize(0, 0), QSize(20, 10), QSize(7, 3)}) {
        SCOPED_TRACE(before.width());
        Surface copy;
        if (!before.isEmpty()) copy.set_size(before.width(), before.height());
        const uchar* memory = copy.image().constBits();
        copy.copy_picture(source);
        EXPECT_EQ(copy.image(), source.image());
        EXPECT_EQ(copy.pixel(19, 9), 0xFF0000u);
        if (before == QSize(20, 10)) {
            EXPECT_EQ(copy.image().constBits(), memory);
        }
        copy.set_brush(BrushStyle::solid, 0x00FF00);
        copy.fill_rect(0, 0, 1, 1);
        EXPECT_EQ(copy.pixel(0, 0), 0x00FF00u);
        EXPECT_EQ(source.pixel(0, 0), 0x112233u);
    }
    Surface none;
    Surface copy;
    copy.set_size(4, 4);
    copy.copy_picture(none);
    EXPECT_FALSE(copy.has_size());
}

TEST_F(SurfaceTest, ProgramFontNamesResolveToInstalledFacesAndTextIsDrawn) {
    install_font_substitutes();
    EXPECT_EQ(QFontInfo(QFont("Calibri")).family(), "Carlito");
    EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(QFont("Tahoma")).family(), "DejaVu Sans");

    Surface s;
    s.set_size(60, 20);
    s.set_font("Calibri", 0, 14, 400);
    s.set_text_colour(0xFFFFFF);
    s.set_transparent_text(true);
    s.text_out(2, 2, "Time");
    int lit = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x) lit += s.pixel(x, y) != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 20);
}

// A text is laid out once and drawn again from that: every write, the first and the repeated ones, in
// fonts that alternate as the graphs' do, must give the pixels of Qt's own drawText with the top-left
// corner at (x, y): the baseline at y plus the font's ascent, an opaque text's cell filled first.
TEST_F(SurfaceTest, TextWrittenAgainDrawsTheSamePixelsAsQtDrawsIt) {
    install_font_substitutes();
    struct Write {
        const char* family;
        int char_width, char_height, weight;
        int x, y;
        std::string text;
        bool transparent;
    };
    const Write writes[] = {
        {"Arial", 0, 13, 400, 3, 2, "Exp. time: ", true},
        {"Arial", 0, 13, 400, 90, 2, "1.23 s", true},
        {"Tahoma", 7, 15, 700, 3, 30, "FVC 4.56 L", false},
        {"Arial", 0, 13, 400, 3, 2, "Exp. time: ", true},
        {"Tahoma", 7, 15, 700, 3, 30, "FVC 4.56 L", false},
        {"Calibri", 0, 17, 400, 5, 60,
         "\xB0"
         "C 21",
         true},
        // The graphs' font (4 x 10 pixels) writing times and read-outs once each, and texts with kerned
        // pairs: drawn from their characters' glyphs where that places them as shaping does, else shaped.
        {"Calibri", 4, 10, 400, 120, 2, "    1.07 s", true},
        {"Calibri", 4, 10, 400, 120, 14, "   13.58 s", true},
        {"Calibri", 4, 10, 400, 120, 26, "-0.29 L/s", true},
        {"Arial", 6, 12, 400, 120, 40, "AVA To 11.1", true},
        {"Tahoma", 5, 11, 700, 120, 55, "Ta 7.94 L", true},
    };
    Surface surface;
    surface.set_size(200, 90);
    QImage expected(200, 90, QImage::Format_RGB32);
    expected.fill(Qt::black);
    for (int round = 0; round < 2; ++round) {  // the second round finds every text laid out
        for (const Write& w : writes) {
            surface.set_font(w.family, w.char_width, w.char_height, w.weight);
            surface.set_text_colour(0xFFFF00);
            surface.set_brush(BrushStyle::solid, 0x203040);
            surface.set_transparent_text(w.transparent);
            surface.text_out(w.x, w.y, w.text);

            QFont font(w.family);
            font.setPixelSize(w.char_height);
            font.setWeight(static_cast<QFont::Weight>(w.weight));
            if (w.char_width > 0) font.setStretch(w.char_width * 100 / QFontMetrics(font).averageCharWidth());
            const QFontMetrics metrics(font);
            const QString shown = QString::fromLatin1(w.text.c_str());
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setFont(font);
            if (!w.transparent) {
                painter.fillRect(w.x, w.y, metrics.horizontalAdvance(shown), metrics.height(),
                                 QColor(0x20, 0x30, 0x40));
            }
            painter.setPen(QColor(0xFF, 0xFF, 0x00));
            painter.drawText(w.x, w.y + metrics.ascent(), shown);
        }
        EXPECT_EQ(surface.image(), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace spiro::platform
