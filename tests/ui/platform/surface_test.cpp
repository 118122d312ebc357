// The drawing surface: the edges of filled and copied rectangles, lines that reach both end points, and
// text in the program's font names drawn with an installed face.
#include "ui/platform/surface.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>

namespace spiro::platform {
namespace {

class SurfaceTest : public ::testing::Test {
  protected:
    int argc_ = 1;
    char name_[20] = "test_platform_ui";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication app_{argc_, argv_};
};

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

}  // namespace
}  // namespace spiro::platform
