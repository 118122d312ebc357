#pragma once
// Form40: calibration tips, a scrolling picture. Created once at start-up, shown and hidden, kept until the
// program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::calibration {

class CalibrationTipsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CalibrationTipsWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::calibration
