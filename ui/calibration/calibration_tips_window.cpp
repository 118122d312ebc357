/*
 * Paints a fixed 900 x 1400 picture of five syringe-calibration steps once, in the constructor. It
 * shows the picture in a label inside a scroll area that fills a maximised dialog kept above other
 * windows. The picture is never repainted, so its texts and layout are fixed from construction on.
 */
#include "ui/calibration/calibration_tips_window.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace spiro::calibration {

namespace {

// The title band takes the top 100 px, then five steps of kStepHeight: 100 + 5 × 260 = 1400,
// exactly kPictureHeight.
constexpr int kPictureWidth = 900;
constexpr int kPictureHeight = 1400;
constexpr int kStepHeight = 260;

// One step of the syringe calibration: a syringe with the plunger at `plunger` (0 in, 1 out) and its text.
void draw_step(QPainter& p, int top, double plunger, const QString& title, const QString& text) {
    p.setPen(QPen(Qt::darkGray, 3));
    p.setBrush(QColor(230, 240, 250));
    p.drawRect(80, top + 60, 360, 90);  // barrel
    // The plunger moves 300 px over the plunger range. At 0 it is at x = 90, at 0.5 at 240 and at
    // 1 at 390, all inside the barrel, which spans x 80 to 440.
    const int x = 90 + static_cast<int>(plunger * 300);
    p.setBrush(Qt::lightGray);
    p.drawRect(x, top + 64, 14, 82);         // plunger
    // The rod extends 120 px to the left of the plunger, so at 0 it reaches x = -30, past the
    // picture's left edge.
    p.drawRect(x - 120, top + 97, 120, 16);  // rod
    p.setBrush(QColor(80, 120, 200));
    // The sensor starts at x = 440, where the barrel ends, so the two are drawn joined.
    p.drawRoundedRect(440, top + 80, 120, 50, 10, 10);  // sensor
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPointSize(16);
    font.setBold(true);
    p.setFont(font);
    // The text column starts at x = 600, to the right of the sensor's right edge at 560.
    p.drawText(QRect(600, top + 40, 280, 40), Qt::AlignLeft, title);
    font.setBold(false);
    font.setPointSize(12);
    p.setFont(font);
    p.drawText(QRect(600, top + 85, 280, 150), Qt::AlignLeft | Qt::TextWordWrap, text);
}

// The picture is filled white first, because a new QPixmap's content is undefined. The painter
// then draws the centred title and the steps, each kStepHeight below the last.
QPixmap tips_picture() {
    QPixmap picture(kPictureWidth, kPictureHeight);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPointSize(22);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 20, kPictureWidth, 50), Qt::AlignCenter, QStringLiteral("Calibration Tips"));
    int top = 100;
    draw_step(
        p, top, 0.0, QStringLiteral("1. Connect"),
        QStringLiteral("Connect the 3 L syringe to the mouthpiece with the plunger pushed all the way in."));
    top += kStepHeight;
    draw_step(p, top, 1.0, QStringLiteral("2. Pull"),
              QStringLiteral("Press Start, wait for the baseline, then pull the plunger all the way out."));
    top += kStepHeight;
    draw_step(
        p, top, 0.0, QStringLiteral("3. Push"),
        QStringLiteral("Push the plunger all the way in again. Always push the syringe all the way in and "
                       "out!"));
    top += kStepHeight;
    draw_step(
        p, top, 0.5, QStringLiteral("4. Vary the speed"),
        QStringLiteral("Try for a wide range of flows from about 1 L/s up to about 15 L/s: some strokes "
                       "slow, some fast."));
    top += kStepHeight;
    draw_step(
        p, top, 1.0, QStringLiteral("5. Save"),
        QStringLiteral("After ten strokes (three for a quick check) press Save to calculate and store the "
                       "calibration."));
    return picture;
}

}  // namespace

CalibrationTipsWindow::CalibrationTipsWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), context_(context) {
    setWindowTitle(QStringLiteral("Calibration Tips"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollBox1"));
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(tips_picture());
    scroll_->setWidget(picture);
    // When the window is wider than 900 px, the picture is centred horizontally instead of sitting
    // at the left.
    scroll_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(scroll_);
    // The maximised state is set now and takes effect when the window is first shown.
    setWindowState(Qt::WindowMaximized);
}

}  // namespace spiro::calibration
