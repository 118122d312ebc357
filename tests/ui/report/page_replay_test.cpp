#include "ui/report/page_replay.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "report/canvas.h"
#include "report/colours.h"
#include "report/page_model.h"
#include "support/own_qt_application.h"
#include "ui/report/page_files.h"

namespace spiro::report {
namespace {

// One application per test, gone before the program's statics are.
class PageReplayTest : public ::testing::Test, protected test::OwnQtApplication<QGuiApplication> {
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

// Points (0,0), (1,0) ... (count - 1, 0).
QPolygonF in_line(int count) {
    QPolygonF line;
    for (int x = 0; x < count; ++x) line << QPointF(x, 0);
    return line;
}

TEST(SimplifyPolyline, DropsOnlyPointsWithinTheToleranceOfTheKeptLine) {
    struct Case {
        const char* what;
        QPolygonF line;
        double tolerance;
        QPolygonF kept;
    };
    const std::vector<Case> cases = {
        {"points in line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0.1, {{0, 0}, {4, 0}}},
        // 0.05 from the chord (0,0)-(4,0) is within 0.1; 0.15 is not.
        {"a point just inside", {{0, 0}, {2, 0.05}, {4, 0}}, 0.1, {{0, 0}, {4, 0}}},
        {"a point just outside", {{0, 0}, {2, 0.15}, {4, 0}}, 0.1, {{0, 0}, {2, 0.15}, {4, 0}}},
        {"a corner", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 0.1, {{0, 0}, {2, 0}, {2, 2}}},
        // A line that turns back onto its start: the chord has no length, the far end is 5 away.
        {"out and back", {{0, 0}, {5, 0}, {0, 0}}, 0.1, {{0, 0}, {5, 0}, {0, 0}}},
        // Beyond the chord's end, the distance is to that end: (6,0) lies 2 beyond (4,0).
        {"overshoot in line", {{0, 0}, {6, 0}, {4, 0}}, 0.1, {{0, 0}, {6, 0}, {4, 0}}},
        {"no tolerance", {{0, 0}, {1, 0}, {2, 0}}, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {"two points", {{0, 0}, {0, 0}}, 0.1, {{0, 0}, {0, 0}}},
        // 200 points in line, x = 0..199: windows of 64 points share their ends 63, 126 and 189, which stay.
        {"windows", in_line(200), 0.1, {{0, 0}, {63, 0}, {126, 0}, {189, 0}, {199, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPolygonF line = c.line;
        simplify_polyline(line, c.tolerance);
        EXPECT_EQ(line, c.kept);
    }
}

// A JPEG page draws its curves within a tenth of a pixel of every recorded point: compared with the page
// drawn point by point, a pixel may differ only at a line's edge, where its neighbour in the other picture
// has its colour.
TEST_F(PageReplayTest, JpegPageCurvesDifferFromEveryPointDrawnOnlyAtTheirEdges) {
    Document document;
    Canvas canvas(document);
    // A loop of 3,000 samples, most of them a fraction of a pixel apart, in the curves' pen.
    canvas.pen = Pen{colour_from_bgr(0xFF0000), 20, PenStyle::solid};
    for (int i = 0; i <= 3000; ++i) {
        const double t = i / 3000.0;
        const auto x = static_cast<std::int32_t>(std::lround(3000 + 12000 * t));
        const auto y =
            static_cast<std::int32_t>(std::lround(12000 - 6000 * std::sin(3.1 * t) * std::exp(-2 * t)));
        if (i == 0) {
            canvas.move_to(x, y);
        } else {
            canvas.line_to(x, y);
        }
    }
    ReplayOptions exact;
    exact.antialiasing = false;
    ReplayOptions jpeg = exact;
    jpeg.line_tolerance = kJpegLineTolerance;
    const QImage a = replay(document.pages.front(), exact);
    const QImage b = replay(document.pages.front(), jpeg);
    const InkBox ink = ink_of(a);
    ASSERT_GE(ink.left, 0);
    int differing = 0, inked = 0;
    for (int y = 1; y + 1 < kHeight; ++y) {
        for (int x = 1; x + 1 < kWidth; ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            inked += pa != qRgb(255, 255, 255);
            if (pa == pb) continue;
            ++differing;
            // Each picture has the other's colour right beside this pixel: the edge moved by a pixel.
            bool a_beside = false, b_beside = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    a_beside = a_beside || a.pixel(x + dx, y + dy) == pb;
                    b_beside = b_beside || b.pixel(x + dx, y + dy) == pa;
                }
            }
            const bool edge = a_beside && b_beside;
            EXPECT_TRUE(edge) << x << "," << y;
        }
    }
    // An edge moves by at most 0.1 pixel, so at most about one pixel in ten along each of the line's two
    // edges can change: for a line 20 x 2480 / 21000 = 2.36 pixels wide, 2 x 0.1 / 2.36 = 8.5 % of its
    // pixels.
    EXPECT_GT(differing, 0);  // the tolerance took effect
    EXPECT_LT(differing * 1000, inked * 85) << differing << " of " << inked;
}

// The JPEG page is drawn band by band (kJpegBandRows rows each) and each band replays only the operations
// that reach into it; its file must hold the same pixels as the whole page drawn at once. Every kind of
// operation here crosses a band's edge: device row 256 is report y 256 x 29700 / 3508 = 2167.4, row 512 is
// 4334.8, row 768 is 6502.3.
TEST_F(PageReplayTest, JpegPageDrawnBandByBandHoldsTheWholePagesPixels) {
    Document document;
    Canvas canvas(document);
    canvas.pen = Pen{kBlack, 0, PenStyle::solid};  // the thinnest line, down and across the bands
    canvas.line(1000, 100, 1000, 29600);
    canvas.line(500, 2167, 20000, 2167);
    canvas.pen = Pen{kBlack, 15, PenStyle::solid};  // a grid line's pen, slanted across every band
    canvas.line(1000, 100, 20000, 29600);
    canvas.line(20000, 2000, 1500, 6600);
    canvas.pen = Pen{colour_from_bgr(0xFF0000), 20, PenStyle::solid};
    for (int i = 0; i <= 2000; ++i) {  // a curve up and down across the first four bands
        const double t = i / 2000.0;
        const auto x = static_cast<std::int32_t>(std::lround(2000 + 17000 * t));
        const auto y = static_cast<std::int32_t>(std::lround(4300 + 4000 * std::sin(12 * t)));
        if (i == 0) {
            canvas.move_to(x, y);
        } else {
            canvas.line_to(x, y);
        }
    }
    canvas.pen = Pen{colour_from_bgr(0x008000), 30, PenStyle::solid};
    canvas.brush = Brush{colour_from_bgr(0xC0C0FF), false};
    canvas.ellipse(Rect{3000, 3900, 6000, 4800});
    canvas.round_rect(Rect{7000, 6300, 12000, 6700}, 200, 200);
    canvas.brush = Brush{colour_from_bgr(0xFFF0F0), false};
    canvas.fill_rect(Rect{13000, 2000, 15000, 2300});
    // Texts whose cells and glyphs straddle rows 256 and 512, one large, one on a solid cell.
    canvas.font = Font{"Calibri", 36, true, kBlack};
    canvas.brush.hollow = true;
    canvas.text_out(1000, 1900, "Flow");
    canvas.font = Font{"Calibri", 8, false, kBlack};
    canvas.brush = Brush{colour_from_bgr(0xE0FFFF), false};
    canvas.text_out(9000, 4280, "FEV1 3.45 L");

    // Short lines and small texts every two rows or so from 10 rows above row 256 (512) to 10 below it,
    // so that any of them a band wrongly leaves out is missing from the file (8.47 report units a row).
    canvas.pen = Pen{kBlack, 10, PenStyle::solid};
    canvas.font = Font{"Calibri", 6, false, kBlack};
    canvas.brush.hollow = true;
    for (int k = 0; k <= 10; ++k) {
        canvas.line(16000 + 300 * k, 2083 + 17 * k, 16200 + 300 * k, 2083 + 17 * k);
        canvas.text_out(16000 + 300 * k, 4100 + 25 * k, "x");
    }
    // A logo of 40 x 30 pixels in shades, enlarged across row 256.
    QImage logo(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) logo.setPixel(x, y, qRgb(6 * x, 8 * y, 255 - 6 * x));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    auto picture = std::make_shared<Picture>();
    picture->bytes.assign(png.begin(), png.end());
    canvas.draw_picture(Rect{15500, 1900, 19500, 2500}, picture, PictureFit{true, false, true});

    const Page& page = document.pages.front();
    const QImage whole = page_image(page);
    // The logo is drawn: 600 x 800 units centred on (17500, 2200), pixel (2067, 260), about (120, 120, 135).
    ASSERT_NE(whole.pixel(2067, 260), qRgb(255, 255, 255));
    const platform::JpegBytes expected = platform::encode_jpeg_rows(
        whole.width(), whole.height(), [&](int y) { return whole.constScanLine(y); },
        {kJpegPageQuality, platform::PixelLayout::bgrx, true, kJpegPageDotsPerInch});

    const platform::JpegBytes banded = page_jpeg(page);
    ASSERT_TRUE(banded.ok()) << banded.error;
    ASSERT_TRUE(expected.ok()) << expected.error;
    EXPECT_TRUE(banded.bytes == expected.bytes)
        << banded.bytes.size() << " bytes against " << expected.bytes.size();
}

}  // namespace
}  // namespace spiro::report
