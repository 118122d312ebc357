/*
 * Draws and shows the flow monitor. `MonitorSurface` holds the image that is drawn on and a
 * background image holding the grid, with the optional picture under it. `redraw` restores the
 * background, then writes the time and flow texts and the traces. `FlowMonitorWindow` hands the
 * surface to the monitor as its canvas and builds the controls. Its blit timer copies the surface
 * image into the paint box only while the monitor runs.
 */
#include "ui/testing/flow_monitor_window.h"

#include <QFrame>
#include <QPainter>
#include <QPushButton>

#include "core/core_state.h"
#include "core/data_folder.h"
#include "workstation/workstation.h"
#include "workstation/workstation_flow_monitor.h"

namespace spiro::testing {
namespace {

const QColor kTextColour(0x00, 0xFF, 0xFF);
const QColor kPicturePen(0x14, 0x14, 0x14);
const QColor kPlainPen(0xC8, 0xC8, 0xFA);
const QColor kGridColour(0x46, 0x46, 0x78);
const QColor kZeroLineColour(0x64, 0x64, 0xAA);
const QColor kFineGridColour(0x64, 0x64, 0x96);
constexpr int kMonitorGridStep = 20;
constexpr int kGridBottom = 560;
constexpr int kGridRight = 920;
constexpr int kZeroRow = 14;

// The paint box shows the drawing buffer as the blit timer last copied it.
class PaintBox : public QWidget {
  public:
    PaintBox(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {}
    // Takes a snapshot, so the box paints a whole frame even if the image is drawn on again before
    // the paint event arrives.
    void copy_now() {
        shown_ = image_.copy();
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Until the first snapshot, the box paints the live image.
        p.drawImage(0, 0, shown_.isNull() ? image_ : shown_);
    }

  private:
    const QImage& image_;
    QImage shown_;
};

}  // namespace

MonitorSurface::MonitorSurface()
    : image_(kMonitorWidth, kMonitorHeight, QImage::Format_RGB32),
      background_image_(kMonitorWidth, kMonitorHeight, QImage::Format_RGB32),
      pen_colour_(kPlainPen) {
    image_.fill(Qt::black);
    background_image_.fill(Qt::black);
    // Leaves room for `kLongTracePoints` + 1 points, so `redraw`'s resize needs no new storage for
    // traces up to that length.
    points_.reserve(kLongTracePoints + 1);
}

void MonitorSurface::draw_grid(bool picture, const std::filesystem::path& data_folder) {
    if (picture) {
        // A missing or unreadable picture leaves both images as they were, but the pen still
        // changes to the picture pen.
        if (const auto file = core::find_installed_file(data_folder, "dolphin.bmp")) {
            const QImage loaded(QString::fromStdString(file->string()));
            if (!loaded.isNull()) {
                for (QImage* target : {&image_, &background_image_}) {
                    QPainter p(target);
                    p.drawImage(0, 0, loaded);
                }
            }
        }
        pen_colour_ = kPicturePen;
    } else {
        // Only the background is blanked; the drawing image gets it back at the next `redraw`.
        background_image_.fill(Qt::black);
        pen_colour_ = kPlainPen;
    }

    QPainter p(&background_image_);
    p.setPen(QPen(kGridColour, 1));
    // Vertical lines every 20 pixels from x 0 to 920, each ending at y 560.
    for (int x = 0; x <= kGridRight; x += kMonitorGridStep) p.drawLine(x, 0, x, kGridBottom);
    // Rows 0 to 28 span the full width. Row 14 (y 280) is the 6-pixel zero line, rows 4, 9, 19 and
    // 24 (y 80, 180, 380, 480) are 4 pixels wide, and the rest are 1 pixel.
    for (int row = 0; row * kMonitorGridStep <= kGridBottom; ++row) {
        const int y = row * kMonitorGridStep;
        if (row == kZeroRow) {
            p.setPen(QPen(kZeroLineColour, 6));
        } else if (row == 4 || row == 9 || row == 19 || row == 24) {
            p.setPen(QPen(kGridColour, 4));
        } else {
            p.setPen(QPen(kFineGridColour, 1));
        }
        p.drawLine(0, y, kMonitorWidth, y);
    }
}

void MonitorSurface::redraw(const MonitorPicture& picture) {
    QPainter p(&image_);
    // Copying the background first erases the previous traces and texts.
    p.drawImage(0, 0, background_image_);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(kTextColour);
    // `drawText` places text by its baseline, so adding the ascent puts the top of the text at y
    // 520.
    const int ascent = p.fontMetrics().ascent();
    p.drawText(QPoint(670, 520 + ascent), QString::fromStdString(picture.time_text));
    p.drawText(QPoint(780, 520 + ascent), QString::fromStdString(picture.flow_text));

    p.setPen(QPen(pen_colour_, 2));
    // The long trace is drawn before the short one, both with the same pen; an empty trace is
    // skipped.
    for (const auto* trace : {&picture.long_trace, &picture.short_trace}) {
        if (trace->empty()) continue;
        points_.resize(static_cast<qsizetype>(trace->size()));
        for (std::size_t i = 0; i < trace->size(); ++i)
            points_[static_cast<qsizetype>(i)] = {(*trace)[i].x, (*trace)[i].y};
        p.drawPolyline(points_.constData(), static_cast<int>(points_.size()));
    }
}

// The monitor starts without a canvas; it gets the surface below. The blit timer calls `blit_tick`
// every `kBlitInterval` through `dispatcher_`.
FlowMonitorWindow::FlowMonitorWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window),
      context_(context),
      monitor_(workstation::flow_monitor_parts(context.workstation), context.time, nullptr),
      blit_timer_(dispatcher_, "JvTimer4", kBlitInterval, [this] { blit_tick(); }) {
    setWindowTitle(QStringLiteral("Davuziz Monitor"));
    setFixedSize(901, 633);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    setFont(font);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(0, 0, 901, 580);
    auto* paint_box = new PaintBox(surface_.image(), panel);
    paint_box->setObjectName(QStringLiteral("PaintBox1"));
    paint_box->setGeometry(0, 0, kMonitorWidth, kMonitorHeight);
    paint_box_ = paint_box;

    auto button = [this](const char* name, const QString& caption, int x, int width) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 592, width, 28);
        return b;
    };
    connect(button("SpeedButton1", QStringLiteral("Start"), 8, 75), &QPushButton::clicked, this,
            [this] { start_clicked(); });
    connect(button("SpeedButton2", QStringLiteral("Stop"), 88, 75), &QPushButton::clicked, this,
            [this] { stop_clicked(); });
    const std::array<const char*, 5> span_names{"SpeedButton4", "SpeedButton5", "SpeedButton6",
                                                "SpeedButton7", "SpeedButton8"};
    // Span buttons 10 to 50, each 34 pixels after the last: k = 2 gives scale 30 at x 258.
    for (int k = 0; k < 5; ++k) {
        const int scale = 10 * (k + 1);
        connect(button(span_names[static_cast<std::size_t>(k)], QString::number(scale), 190 + 34 * k, 30),
                &QPushButton::clicked, this, [this, scale] { span_clicked(scale); });
    }
    scale_label_ = new QLabel(QString::number(kDefaultScale), this);
    scale_label_->setObjectName(QStringLiteral("Label10"));
    scale_label_->setGeometry(365, 598, 30, 18);
    picture_box_ = new QCheckBox(QStringLiteral("Davuziz Pic"), this);
    picture_box_->setObjectName(QStringLiteral("CheckBox1"));
    picture_box_->setGeometry(410, 596, 100, 20);
    // `clicked` fires only on user clicks. Only the background changes here, and the new grid
    // reaches the drawing image at the next `redraw`.
    connect(picture_box_, &QCheckBox::clicked, this, [this] { draw_grid(); });
    small_graph_box_ = new QCheckBox(QStringLiteral("Small Graph"), this);
    small_graph_box_->setObjectName(QStringLiteral("CheckBox2"));
    small_graph_box_->setGeometry(520, 596, 100, 20);
    connect(small_graph_box_, &QCheckBox::toggled, this, [this](bool on) { monitor_.set_long_trace(on); });
    auto* label9 = new QLabel(QStringLiteral("Bottom Graph = 60seconds Span"), this);
    label9->setObjectName(QStringLiteral("Label9"));
    label9->setGeometry(630, 598, 260, 18);

    // With the canvas set, the grid and one empty redraw are drawn, so the box shows the grid
    // before Start.
    monitor_.set_canvas(&surface_);
    draw_grid();
    surface_.redraw(MonitorPicture{});
}

FlowMonitorWindow::~FlowMonitorWindow() {
    // Stopping the timer here keeps a tick from reaching the paint box once the window is being
    // destroyed.
    blit_timer_.stop();
}

void FlowMonitorWindow::draw_grid() {
    surface_.draw_grid(picture_box_->isChecked(), context_.workstation.core->data_folder);
}

void FlowMonitorWindow::blit_tick() {
    // While closing, or when the monitor is not running, the box keeps its last snapshot.
    if (context_.workstation.core->app_closing == 1 || !monitor_.running()) return;
    static_cast<PaintBox*>(paint_box_)->copy_now();
}

void FlowMonitorWindow::start_clicked() {
    // On a start error nothing else changes and the blit timer stays stopped.
    if (const auto error = monitor_.start(paint_box_->width(), paint_box_->height())) {
        context_.messages.error(*error);
        return;
    }
    scale_label_->setText(QString::number(kDefaultScale));
    // After a successful start the trace pen is white, replacing the colour `draw_grid` chose.
    surface_.set_pen_colour(Qt::white);
    blit_timer_.start();
}

void FlowMonitorWindow::stop_clicked() {
    // The timer stops before the monitor does, so no further copy happens even when stopping
    // fails.
    blit_timer_.stop();
    if (const auto error = monitor_.stop()) context_.messages.error(*error);
}

void FlowMonitorWindow::span_clicked(int scale) {
    monitor_.set_scale(scale);
    scale_label_->setText(QString::number(scale));
}

}  // namespace spiro::testing
