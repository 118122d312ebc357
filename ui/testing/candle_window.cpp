/*
 * Shows a stay-on-top window whose paint box draws the window's back buffer, into which each
 * candle's frame is copied from a picture strip. `load_candles` decodes the strip once from a loc
 * file. The 40 ms timer, which is set up here but not started, calls `animate`. `animate` lets the
 * workstation advance the animation and, while the live candles flag is 1, copies the frames into
 * the back buffer before asking the box to repaint.
 */
#include "ui/testing/candle_window.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "device/device_state.h"
#include "platform/jpeg_decoder.h"
#include "testing/candle_animation.h"
#include "testing/loc_file.h"
#include "workstation/main_graph_actions.h"
#include "workstation/workstation.h"

namespace spiro::testing {

namespace {

constexpr int kAnimationInterval = 40;  // ms

// The paint box: shows the window's back buffer.
class CandlePaintBox : public QWidget {
  public:
    // Keeps a reference to the window's `back_`, so each repaint shows what `paint_candles` last
    // wrote there.
    CandlePaintBox(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(0, 0, picture_);
    }

  private:
    const QImage& picture_;
};

}  // namespace

// `CustomizeWindowHint` with only `WindowTitleHint` gives a title bar without system buttons,
// which is why the window places a close button of its own.
CandleWindow::CandleWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context),
      back_(kCandleBackWidth, kCandleBackHeight, QImage::Format_RGB32) {
    setWindowTitle(QStringLiteral("Try To Blow Out All The Candles"));
    setFixedSize(kCandleBackWidth, kCandleBackHeight);
    back_.fill(Qt::white);
    paint_box_ = new CandlePaintBox(back_, this);
    paint_box_->setObjectName(QStringLiteral("PaintBox1"));
    paint_box_->setGeometry(0, 0, kCandleBackWidth, kCandleBackHeight);
    close_button_ = new QToolButton(this);
    close_button_->setObjectName(QStringLiteral("JvCaptionButton1"));
    close_button_->setText(QStringLiteral("\u2715"));
    close_button_->setAutoRaise(true);
    // Placed 24 pixels in from the right edge, over the top of the picture.
    close_button_->setGeometry(kCandleBackWidth - 24, 2, 22, 20);
    connect(close_button_, &QToolButton::clicked, this, &QWidget::close);
    timer_.setObjectName(QStringLiteral("Timer3"));
    timer_.setInterval(kAnimationInterval);
    connect(&timer_, &QTimer::timeout, this, [this] { animate(); });
}

bool CandleWindow::load_candles(const std::filesystem::path& loc_file) {
    // A second call returns true without reading the file again.
    if (candles_loaded()) return true;
    const auto picture = platform::decode_jpeg(read_loc_file(loc_file));
    if (!picture) return false;
    // Wraps the decoded bytes without copying them, three bytes per pixel, so a row takes width *
    // 3 bytes.
    QImage image(picture->rgb.data(), picture->width, picture->height, picture->width * 3,
                 QImage::Format_RGB888);
    strip_ = image.convertToFormat(QImage::Format_RGB32);  // a deep copy: the decoded bytes go
    return true;
}

void CandleWindow::animate() {
    // When the step reports nothing to do, neither the back buffer nor the box is touched.
    if (!workstation::step_candle_animation(context_.workstation, candles_loaded())) return;
    // With `candles_live` not 1 the box still repaints, showing the back buffer unchanged.
    if (context_.workstation.device->acquisition.live.candles_live == 1) paint_candles();
    paint_box_->update();
}

// Each candle's frame from the strip into its place; a strip narrower or lower than the frames it should
// hold gives only what it has.
void CandleWindow::paint_candles() {
    QPainter painter(&back_);
    for (const CandleCopy& copy : candle_copies(context_.workstation.device->acquisition.live)) {
        // Clipping to the strip keeps frames that run past it partial: a `source_x` 10 pixels
        // short of the strip's width yields a source 10 pixels wide.
        const QRect source = QRect(copy.source_x, 0, kCandleFrameWidth, kCandleFrameHeight) & strip_.rect();
        // The frame's slot is cleared first, so a clipped or skipped frame leaves nothing of the
        // previous tick.
        painter.fillRect(QRect(copy.x, copy.y, kCandleFrameWidth, kCandleFrameHeight), Qt::white);
        if (source.isEmpty()) continue;
        painter.drawImage(QPoint(copy.x, copy.y), strip_, source);
    }
}

}  // namespace spiro::testing
