#include "ui/testing/posture_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "core/core_state.h"
#include "device/device_state.h"
#include "workstation/workstation.h"

namespace spiro::testing {

namespace {

constexpr int kPostureInterval = 50;  // ms
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 329;
constexpr int kLeft = 950;
constexpr int kTop = 550;

double radians(double degrees) {
    return std::isfinite(degrees) ? degrees * std::numbers::pi / 180 : 0;
}

}  // namespace

PostureView3d::PostureView3d(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GLSceneViewer1"));
    view_.text = kHoldSteadyText;
}

void PostureView3d::show_posture(const PostureView& view) {
    view_ = view;
    update();
}

// A simple projection: the model's roll turns it in the picture plane, its pitch tips it towards the viewer
// (its height shrinks and its top face shows).
void PostureView3d::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0x87, 0xCE, 0xEB));  // sky blue
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double unit = std::min(width(), height()) / 5.0;
    const double tip = std::cos(radians(view_.model_pitch));
    const double face = std::sin(radians(view_.model_pitch));

    painter.save();
    painter.translate(centre);
    painter.rotate(std::isfinite(view_.model_roll) ? view_.model_roll : 0);
    // GLTorus1: the ring around the model, seen from the side.
    const QColor ring = view_.ring_red ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0xFF);
    painter.setPen(QPen(ring, unit * 0.24 * 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), unit * 1.8, unit * 1.8 * std::max(0.15, std::abs(face)));
    // GLCylinder2: the body, wider at the top (radius 0.7) than at the bottom (0.5), two units long.
    const double half = unit * 1.0 * std::max(0.1, std::abs(tip));
    QPainterPath body;
    body.moveTo(-unit * 0.5, half);
    body.lineTo(unit * 0.5, half);
    body.lineTo(unit * 0.7, -half);
    body.lineTo(-unit * 0.7, -half);
    body.closeSubpath();
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    painter.setBrush(QColor(0xF0, 0xF0, 0xF0));
    painter.drawPath(body);
    // The mouthpiece end: the top face as an ellipse that opens as the model tips.
    painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
    painter.drawEllipse(QPointF(0, -half), unit * 0.7, unit * 0.7 * std::max(0.08, std::abs(face)));
    painter.restore();

    // GLHUDText1: white, centred.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
                     QString::fromLatin1(view_.text.c_str()));
}

void PostureView3d::mouseDoubleClickEvent(QMouseEvent* event) {
    emit double_clicked();
    event->accept();
}

PostureWindow::PostureWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
      context_(context),
      view_(new PostureView3d(this)) {
    setWindowTitle(QStringLiteral("Revez 3D"));
    setFixedSize(kClientWidth, kClientHeight);
    move(kLeft, kTop);
    view_->setGeometry(0, 0, kClientWidth, kClientHeight);
    timer_.setObjectName(QStringLiteral("JvTimer6"));
    timer_.setInterval(kPostureInterval);
    connect(&timer_, &QTimer::timeout, this, [this] { posture_tick(); });
    connect(view_, &PostureView3d::double_clicked, this, [this] { store_up(); });
}

void PostureWindow::posture_tick() {
    if (context_.workstation.core->app_closing == 1) return;
    const device::TiltState& tilt = context_.workstation.device->acquisition.tilt;
    view_->show_posture(posture_view(tilt.tilt_roll, tilt.tilt_pitch));
}

void PostureWindow::store_up() {
    setWindowTitle(QString::fromLatin1(kUpStoredCaption));
    if (store_up_) store_up_();
}

}  // namespace spiro::testing
