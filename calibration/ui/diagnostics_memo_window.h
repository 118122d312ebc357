#pragma once
// Form38: the memo of the diagnostics. Created once at start-up, shown and hidden, kept until the program
// ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::calibration {

class DiagnosticsMemoWindow : public QWidget {
    Q_OBJECT
  public:
    explicit DiagnosticsMemoWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::calibration
