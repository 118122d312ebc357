#pragma once
// Form8: the calibration-curve viewer. Created once at start-up, shown and hidden, kept until the program
// ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::calibration {

class CalibrationCurveWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CalibrationCurveWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::calibration
