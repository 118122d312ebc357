#include "ui/device/status_bar_view.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "device/battery_picture.h"
#include "ui/platform/qt_text.h"

namespace spiro::device {

QColor lamp_colour(LampColour colour) {
    return colour == LampColour::lime ? QColor(0x00, 0xFF, 0x00) : QColor(0xFF, 0x00, 0x00);
}

QPixmap battery_pixmap(int index) {
    constexpr int kWidth = 59, kHeight = 17;
    const int level = std::clamp(index, kFirstBatteryPicture, kLastBatteryPicture) - kFirstBatteryPicture;
    constexpr int kLevels = kLastBatteryPicture - kFirstBatteryPicture;  // 14 steps from empty to full
    QPixmap picture(kWidth, kHeight);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The body 2..52 x 1..15 with its terminal at the right.
    const QRect body(2, 1, 51, 15);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
    painter.drawRect(body);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.drawRect(QRect(53, 5, 3, 7));
    const QColor fill = level <= 3   ? QColor(0xE0, 0x00, 0x00)
                        : level <= 6 ? QColor(0xF0, 0xA0, 0x00)
                                     : QColor(0x00, 0xB0, 0x00);
    const int inner = body.width() - 3;  // 48 pixels inside the outline
    const int filled = (inner * level + kLevels / 2) / kLevels;
    if (filled > 0) painter.fillRect(QRect(body.left() + 2, body.top() + 2, filled, body.height() - 3), fill);
    return picture;
}

StatusLamp::StatusLamp(QWidget* parent) : QWidget(parent) {
    setObjectName("Shape1");
    setFixedSize(20, 20);
    set_colours(lamp_colour(LampColour::red), lamp_colour(LampColour::red));
}

void StatusLamp::set_colours(QColor brush, QColor pen) {
    if (brush == brush_ && pen == pen_) return;  // shown again on every device tick: repaint only changes
    brush_ = brush;
    pen_ = pen;
    update();
}

void StatusLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(brush_);
    painter.setPen(QPen(pen_, 1));
    painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

void StatusLamp::mousePressEvent(QMouseEvent* event) {
    emit pressed();
    QWidget::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

GradientProgress::GradientProgress(QWidget* parent) : QWidget(parent) {
    setFixedSize(120, 16);
    // Its paint fills the whole bar: the status bar and the window behind it are not painted first each time
    // the progress moves (a few times a second during a test).
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientProgress::set_value(int percent) {
    const int value = std::clamp(percent, 0, 100);
    if (value == value_) return;
    // Only the strip between the bar's old and new ends changes: a test moves it a hundred times.
    const int from = width() * std::min(value, value_) / 100;
    const int to = width() * std::max(value, value_) / 100;
    value_ = value;
    update(QRect(from, 0, to - from + 1, height()));
}

void GradientProgress::set_baseline_phase(bool baseline) {
    if (baseline == baseline_) return;
    baseline_ = baseline;
    update();
}

void GradientProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const int filled = width() * value_ / 100;
    if (filled > 0) {
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, baseline_ ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0xFF));
        gradient.setColorAt(1, baseline_ ? QColor(0x80, 0x00, 0x00) : QColor(0x00, 0x00, 0x80));
        painter.fillRect(QRect(0, 0, filled, height()), gradient);
    }
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Presses are taken here so that the release comes here too, and a click on the bar is not also one on the
// panel around it.
void GradientProgress::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void GradientProgress::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    event->accept();
}

void ClickablePanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void ClickablePanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    event->accept();
}

StatusBarView::StatusBarView(QWidget* parent)
    : QWidget(parent),
      lamp_(new StatusLamp(this)),
      lamp_label_(new ClickableLabel(this)),
      battery_label_(new QLabel(this)),
      static_text1_(new ClickableLabel(this)),
      static_text2_(new ClickableLabel(this)),
      static_text3_(new QLabel(this)),
      progress_panel_(new ClickablePanel(this)),
      progress_(new GradientProgress(progress_panel_)) {
    lamp_label_->setObjectName("Label1");
    battery_label_->setObjectName("Image1");
    battery_label_->setFixedSize(59, 17);
    static_text1_->setObjectName("StaticText1");
    static_text2_->setObjectName("StaticText2");
    static_text3_->setObjectName("StaticText3");
    progress_->setObjectName("JvSpecialProgress1");
    progress_panel_->setObjectName("Panel4");
    auto* panel_layout = new QHBoxLayout(progress_panel_);
    panel_layout->setContentsMargins(4, 2, 4, 2);
    panel_layout->addWidget(progress_);
    // The service click's label holds the bar's right-hand corner, as wide as kServiceCornerWidth and as
    // high as the bar, whatever it shows (mostly nothing): the corner is where the click is made.
    static_text2_->setMinimumWidth(kServiceCornerWidth);
    static_text2_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    static_text2_->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(lamp_);
    layout->addWidget(lamp_label_);
    layout->addWidget(battery_label_);
    layout->addWidget(static_text1_);
    layout->addStretch(1);
    layout->addWidget(static_text3_);
    layout->addWidget(progress_panel_);
    layout->addWidget(static_text2_);
    connect(lamp_, &StatusLamp::pressed, this, &StatusBarView::lamp_pressed);
    connect(lamp_label_, &ClickableLabel::clicked, this, &StatusBarView::lamp_text_clicked);
    connect(static_text1_, &ClickableLabel::clicked, this, &StatusBarView::climate_text_clicked);
    connect(static_text2_, &ClickableLabel::clicked, this, &StatusBarView::status_text2_clicked);
    connect(progress_, &GradientProgress::clicked, this, &StatusBarView::progress_clicked);
    connect(progress_panel_, &ClickablePanel::clicked, this, &StatusBarView::panel4_clicked);
}

namespace {
// The state is shown again on every device tick: a hint set again sends its change to the widget each time.
void set_hint(QWidget* widget, const QString& hint) {
    if (widget->toolTip() != hint) widget->setToolTip(hint);
}
}  // namespace

const QString& StatusBarView::shown(ShownText& last, const std::string& text) {
    if (last.text != text) {
        last.text = text;
        last.shown = platform::shown_text(text);
    }
    return last.shown;
}

void StatusBarView::show_state(const DeviceLinkState& link) {
    const StatusBar& bar = link.status_bar;
    if (shown_bar_ == bar) return;
    shown_bar_ = bar;
    lamp_->set_colours(lamp_colour(bar.lamp_brush), lamp_colour(bar.lamp_pen));
    set_hint(lamp_, shown(lamp_hint_, bar.lamp_hint));
    lamp_label_->setText(shown(label1_text_, bar.label1_text));
    set_hint(lamp_label_, shown(label1_hint_, bar.label1_hint));
    static_text2_->setText(shown(static_text2_shown_, bar.static_text2));
    static_text3_->setText(shown(static_text3_shown_, bar.static_text3));
    // A style sheet set again is parsed and the label polished again, even when it is the same.
    const QString text3_style = bar.static_text3_blue == 1 ? QStringLiteral("color: blue") : QString();
    if (static_text3_->styleSheet() != text3_style) static_text3_->setStyleSheet(text3_style);
    progress_->set_value(bar.progress);
    progress_->set_baseline_phase(bar.progress_baseline == 1);
}

void StatusBarView::show_battery(std::optional<int> index) {
    if (index == battery_shown_) return;
    battery_shown_ = index;
    if (index) {
        battery_label_->setPixmap(battery_pixmap(*index));
    } else {
        battery_label_->clear();
    }
    battery_label_->setToolTip(QString());
}

void StatusBarView::show_climate_readout(const std::string& text, bool blue) {
    static_text1_->setText(platform::shown_text(text));
    // Shown on every device tick: the colour is compared with the one last set, since reading the label's
    // palette resolves it against the active window each time.
    if (readout_blue_ == blue) return;
    readout_blue_ = blue;
    const QColor colour = blue ? QColor(0, 0, 255) : QColor(0, 0, 0);
    if (static_text1_->palette().color(QPalette::WindowText) == colour) return;
    QPalette palette = static_text1_->palette();
    palette.setColor(QPalette::WindowText, colour);
    static_text1_->setPalette(palette);
}

}  // namespace spiro::device
