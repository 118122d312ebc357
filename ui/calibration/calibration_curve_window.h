#pragma once
// Form8, "Hardware": the calibration-curve viewer. Shows the working flow polynomials of both directions as
// curves of flow against raw count with the coefficients, the calibration climate and the sensor's
// resolution and resistance figures; refits the polynomial with 1 to 8 coefficients from `calvals.txt`,
// re-analyses the loaded consultation, writes `curve.txt`, copies between the working set and the device,
// and opens the lookup-table editor. The computations are in calibration/curve_viewer.h and
// workstation/calibration_viewer_operations.h; this window shows them.
//
// Created once at start-up, shown and hidden, kept until the program ends. The controls below the picture
// (the memo, the buffer buttons) lie outside the first client area until "Calibration Curves" is clicked.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "calibration/curve_viewer.h"
#include "device/device_commands.h"
#include "ui/calibration/reanalysis.h"
#include "ui/core/window_context.h"
#include "ui/platform/surface.h"
#include "ui/platform/surface_view.h"

namespace spiro::calibration {

class CalibrationCurveWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kFirstHeight = 570;     // the picture and the buttons beside it
    static constexpr int kRevealedHeight = 700;  // the memo and the buffer buttons below the picture too

    explicit CalibrationCurveWindow(core::WindowContext& context);

    // What other windows do for this one.
    struct Hooks {
        std::function<void()> show_lookup_table;  // "More Advanced"
        ReanalysisHooks reanalysis;               // "Update": the main graph and the values window
    };
    void set_hooks(Hooks hooks) { hooks_ = std::move(hooks); }
    const Hooks& hooks() const { return hooks_; }
    // The device command routines of the running program (none: the device buttons do nothing).
    void attach_devices(device::DeviceCommands* commands) { commands_ = commands; }

    // `draw_graphs`: the picture, its texts and the memo from the working set.
    void draw_graphs();
    // The settings window fills the extrapolation box from the stored switch each time it is shown.
    void show_extrapolation_setting();

    const CurveDrawing& drawing() const { return drawing_; }
    const platform::Surface& picture() const { return picture_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPushButton* button(const char* name, const QString& caption, int x, int y, int w,
                        void (CalibrationCurveWindow::*slot)());
    QLabel* label(const char* name, const QString& text, int x, int y, int w, int h = 16);
    void paint(const CurveDrawing& drawing);

    void refresh_clicked();
    void refit(int coef_count);
    void recalibrate_clicked();
    void picture_clicked();
    void update_clicked();
    void export_clicked();
    void more_advanced_clicked();
    void device_to_buffer_clicked();
    void buffer_to_device_clicked();
    void write_default_clicked();
    void curves_label_clicked();
    void extrapolation_clicked();
    void show_messages(const std::vector<std::string>& messages);

    core::WindowContext& context_;
    QWidget* panel_ = nullptr;  // every control, inside the window's scroll area
    Hooks hooks_;
    device::DeviceCommands* commands_ = nullptr;
    CurveDrawing drawing_;
    platform::Surface picture_;
    platform::SurfaceView* curve_view_ = nullptr;
    std::array<QLabel*, 9> labels_{};  // Label1 .. Label8 (index 0 unused)
    QCheckBox* check_box1_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* to_buffer_ = nullptr;    // SpeedButton3
    QPushButton* from_buffer_ = nullptr;  // SpeedButton2
};

}  // namespace spiro::calibration
