#pragma once
// Form40: calibration tips, a scrolling picture shown maximised and on top of the other windows ("HELP" on
// the settings window's Calibration page). Created once at start-up, shown and hidden, kept until the
// program ends.
#include <QWidget>

#include "ui/core/window_context.h"

class QScrollArea;

namespace spiro::calibration {

class CalibrationTipsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CalibrationTipsWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
    QScrollArea* scroll_ = nullptr;  // ScrollBox1
};

}  // namespace spiro::calibration
