#pragma once
// Form19: the service diagnostics of the device and the calibration. Created once at start-up, shown and
// hidden, kept until the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::calibration {

class DiagnosticsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit DiagnosticsWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::calibration
