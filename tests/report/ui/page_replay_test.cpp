#include "report/ui/page_replay.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "report/canvas.h"
#include "report/colours.h"
#include "report/page_model.h"

namespace spiro::report {
namespace {

// One application per test, gone before the program's statics are.
class PageReplayTest : public ::testing::Test {
  protected:
    // The JPEG page size: A4 at 300 dots per inch.
    static constexpr int kWidth = 2480;
    static constexpr int kHeight = 3508;

    QImage replay(const Page& page, const ReplayOptions& options = {}) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        replay_page(page, kA4PageBounds, painter, QRectF(0, 0, kWidth, kHeight), options);
        painter.end();
        return image;
    }

    int argc_ = 1;
    char name_[16] = "test_report_ui";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication app_{argc_, argv_};
};

struct InkBox {
    int left = -1, top = -1, right = -1, bottom = -1;
};

// The bounding box of the pixels darker than mid-grey.
InkBox ink_of(const QImage& image) {
    InkBox box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) >= 128) continue;
            if (box.left < 0 || x < box.left) box.left = x;
            if (box.right < 0 || x > box.right) box.right = x;
            if (box.top < 0) box.top = y;
            box.bottom = y;
        }
    }
    return box;
}

TEST_F(PageReplayTest, TextCellIsAnchoredAtItsTopLeftWithAnEmOfItsPointSize) {
    Document document;
    Canvas canvas(document);
    canvas.font = Font{"Calibri", 11, true, kBlack};
    canvas.brush.hollow = true;
    canvas.text_out(900, 1200, "Flow Volume Test");
    const InkBox ink = ink_of(replay(document.pages.front()));

    // Report units to pixels: 2480 / 21000 across, 3508 / 29700 down (both close to 300 / 2540).
    const double x0 = 900.0 * kWidth / 21000;    // 106.3
    const double y0 = 1200.0 * kHeight / 29700;  // 141.7
    const double em = 11.0 / 72 * 300;           // 45.8 pixels at 300 dots per inch
    ASSERT_GE(ink.left, 0) << "nothing drawn";
    // The F starts at the anchor, give or take its side bearing.
    EXPECT_GE(ink.left, x0 - 1);
    EXPECT_LE(ink.left, x0 + 0.25 * em);
    // Capitals start below the cell's top (the font's internal leading) but within half an em of it.
    EXPECT_GT(ink.top, y0);
    EXPECT_LE(ink.top, y0 + 0.5 * em);
    // The descender of "y" ends below the baseline, within the cell of about 1.2 em.
    EXPECT_GE(ink.bottom, y0 + 0.9 * em);
    EXPECT_LE(ink.bottom, y0 + 1.3 * em);
    // Sixteen characters of a proportional font: wider than 5 em, narrower than 16 × 0.7 em.
    EXPECT_GE(ink.right, x0 + 5 * em);
    EXPECT_LE(ink.right, x0 + 16 * 0.7 * em);
}

TEST_F(PageReplayTest, FillsLinesAndHollowBrushesMapToThePage) {
    Document document;
    Canvas canvas(document);
    canvas.brush = Brush{colour_from_bgr(0xFFF0F0), false};
    canvas.fill_rect({2100, 2970, 4200, 5940});  // 10 % of the page each way from 10 %
    canvas.brush.hollow = true;
    canvas.fill_rect({10500, 14850, 21000, 29700});  // hollow: nothing
    canvas.pen = Pen{kBlack, 30, PenStyle::solid};
    canvas.move_to(0, 20000);
    canvas.line_to(21000, 20000);
    const QImage image = replay(document.pages.front());

    EXPECT_EQ(image.pixelColor(248 + 100, 351 + 100), QColor(240, 240, 255));
    EXPECT_EQ(image.pixelColor(248 - 5, 351 + 100), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(2000, 3000), QColor(Qt::white));
    // The line at y = 20000 units: row 20000 x 3508 / 29700 = 2362.3, about 3.5 pixels thick.
    EXPECT_LT(qGray(image.pixel(1000, 2362)), 64);
    EXPECT_EQ(image.pixelColor(1000, 2356), QColor(Qt::white));

    const QImage grey = replay(document.pages.front(), {true});
    const QColor shade = grey.pixelColor(348, 451);
    EXPECT_EQ(shade.red(), shade.green());
    EXPECT_EQ(shade.green(), shade.blue());
}

}  // namespace
}  // namespace spiro::report
