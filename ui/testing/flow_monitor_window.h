#pragma once
// Form34, "Davuziz Monitor": the flow monitor (testing/flow_monitor.h) with its picture. The picture buffer
// is redrawn by the acquisition tick's reports (every 20 samples) and copied to the paint box every 40 ms
// while the monitor runs. Closing the window does not stop the monitor. Created once at start-up, shown and
// hidden, kept until the program ends.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVector>
#include <QWidget>
#include <array>

#include "platform/qt_ui_dispatcher.h"
#include "platform/threaded_timer.h"
#include "testing/flow_monitor.h"
#include "ui/core/window_context.h"

namespace spiro::testing {

// The monitor's drawing: a clean background with its grid (or the "dolphin.bmp" picture) and a drawing
// buffer that each redraw starts from the background. Kept apart from the window so that a benchmark can
// draw without one.
class MonitorSurface : public MonitorCanvas {
  public:
    MonitorSurface();
    // `TForm1.dolphin_grid`: the background, the picture when `picture` is set and the file exists, and the
    // grid on it; sets the trace pen for the background.
    void draw_grid(bool picture, const std::filesystem::path& data_folder);
    void set_pen_colour(QColor colour) { pen_colour_ = colour; }
    QColor pen_colour() const { return pen_colour_; }
    void redraw(const MonitorPicture& picture) override;

    const QImage& image() const { return image_; }
    const QImage& background() const { return background_image_; }

  private:
    QImage image_;
    QImage background_image_;
    QColor pen_colour_;
    QVector<QPoint> points_;
};

class FlowMonitorWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kBlitInterval{40};

    explicit FlowMonitorWindow(core::WindowContext& context);
    ~FlowMonitorWindow() override;

    // The Read and climate buttons of the main window, pressed by Start; none until the devices exist.
    void set_buttons(device::ConnectButtons* buttons) { monitor_.set_buttons(buttons); }
    // The acquisition tick's flow-monitor path.
    void report(const device::RingSlot& slot) { monitor_.report(slot); }
    // Draws the background once (the main window does this when it creates its surfaces).
    void draw_grid();

    FlowMonitor& monitor() { return monitor_; }
    const MonitorSurface& surface() const { return surface_; }
    // `JvTimer4`: copies the drawing buffer to the paint box while the monitor runs.
    void blit_tick();

  private:
    void start_clicked();
    void stop_clicked();
    void span_clicked(int scale);

    core::WindowContext& context_;
    FlowMonitor monitor_;
    MonitorSurface surface_;
    QWidget* paint_box_;
    QLabel* scale_label_;
    QCheckBox* picture_box_;
    QCheckBox* small_graph_box_;
    platform::QtUiDispatcher dispatcher_;
    platform::ThreadedTimer blit_timer_;
};

}  // namespace spiro::testing
