// Draws the candle incentive's picture strip and writes it as a `loc_file`:
//   candle_strip OUTPUT.loc
// 131 frames of 100 x 183 pixels side by side (13,100 x 183): a candle on a dark background whose flame
// flickers over frames 0 to 60 (taller and shorter, leaning left and right) and dies out from frame 60 to
// 130 (shrinking to a wisp of smoke, then nothing). The strip is saved as a JPEG in memory and packed in
// pieces of 4,096 bytes with UCL NRV2E. The program ships the result as data/candles.loc.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

#include "testing/candle_animation.h"
#include "testing/loc_file.h"

namespace {

using spiro::testing::kCandleCap;
using spiro::testing::kCandleFrameHeight;
using spiro::testing::kCandleFrameWidth;
using spiro::testing::kFlickerTop;

void draw_candle(QPainter& p, int frame) {
    const double cx = kCandleFrameWidth / 2.0;
    const double wax_top = 95;
    // The candle: a cream body with a soft shade and a wick.
    QLinearGradient wax(cx - 16, 0, cx + 16, 0);
    wax.setColorAt(0, QColor(0xD8, 0xCC, 0xA8));
    wax.setColorAt(0.4, QColor(0xFF, 0xF6, 0xDC));
    wax.setColorAt(1, QColor(0xC8, 0xBA, 0x90));
    p.setPen(Qt::NoPen);
    p.setBrush(wax);
    p.drawRoundedRect(QRectF(cx - 16, wax_top, 32, kCandleFrameHeight - wax_top - 6), 4, 4);
    p.setPen(QPen(QColor(0x30, 0x28, 0x20), 2));
    p.drawLine(QPointF(cx, wax_top), QPointF(cx, wax_top - 8));

    if (frame <= kFlickerTop) {
        // Burning: height and lean follow the frame, so stepping through the frames flickers.
        const double phase = frame / static_cast<double>(kFlickerTop);
        const double height = 46 + 14 * std::sin(phase * 3 * std::numbers::pi);
        const double lean = 5 * std::sin(phase * 5 * std::numbers::pi);
        const QPointF base(cx, wax_top - 6);
        QPainterPath flame;
        flame.moveTo(base + QPointF(-10, 0));
        flame.cubicTo(base + QPointF(-14, -height * 0.45), base + QPointF(lean - 4, -height * 0.8),
                      base + QPointF(lean, -height));
        flame.cubicTo(base + QPointF(lean + 4, -height * 0.8), base + QPointF(14, -height * 0.45),
                      base + QPointF(10, 0));
        flame.closeSubpath();
        QRadialGradient glow(base + QPointF(lean / 2, -height * 0.35), height * 0.7);
        glow.setColorAt(0, QColor(0xFF, 0xFF, 0xE0));
        glow.setColorAt(0.45, QColor(0xFF, 0xD0, 0x40));
        glow.setColorAt(1, QColor(0xE0, 0x50, 0x10));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawPath(flame);
        return;
    }
    // Dying: the flame shrinks and fades to frame 90, then a wisp of smoke rises and thins out.
    const double out = (frame - kFlickerTop) / static_cast<double>(kCandleCap - kFlickerTop);  // 0..1
    if (out < 0.45) {
        const double left = 1 - out / 0.45;
        const double height = 40 * left;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xA0, 0x30, static_cast<int>(255 * left)));
        p.drawEllipse(QPointF(cx, wax_top - 6 - height / 2), 7 * left + 1, height / 2 + 1);
    }
    const double smoke = std::min(1.0, out / 0.5) * (1 - std::max(0.0, (out - 0.7) / 0.3));
    if (smoke > 0) {
        QPainterPath wisp;
        wisp.moveTo(cx, wax_top - 8);
        const double rise = 20 + 50 * out;
        wisp.cubicTo(cx - 8, wax_top - 8 - rise / 3, cx + 8, wax_top - 8 - rise * 2 / 3, cx - 2,
                     wax_top - 8 - rise);
        p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0, static_cast<int>(200 * smoke)), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wisp);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: candle_strip OUTPUT.loc\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QImage strip(spiro::testing::kCandleStripWidth, kCandleFrameHeight, QImage::Format_RGB32);
    strip.fill(QColor(0x18, 0x14, 0x28));
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int frame = 0; frame <= kCandleCap; ++frame) {
        painter.save();
        painter.translate(frame * kCandleFrameWidth, 0);
        painter.setClipRect(0, 0, kCandleFrameWidth, kCandleFrameHeight);
        draw_candle(painter, frame);
        painter.restore();
    }
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!strip.save(&buffer, "JPG", 80)) {
        std::fprintf(stderr, "candle_strip: the JPEG could not be written\n");
        return 1;
    }
    const auto packed = spiro::testing::pack_loc_file(std::span(
        reinterpret_cast<const std::uint8_t*>(jpeg.constData()), static_cast<std::size_t>(jpeg.size())));
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    if (!out) {
        std::fprintf(stderr, "candle_strip: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes (JPEG %lld bytes)\n", argv[1], packed.size(),
                static_cast<long long>(jpeg.size()));
    return 0;
}
