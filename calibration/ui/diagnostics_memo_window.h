#pragma once
// Form38: a memo for diagnostic text. Created once at start-up, shown and hidden, kept until the program
// ends.
#include <QPlainTextEdit>
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::calibration {

class DiagnosticsMemoWindow : public QWidget {
    Q_OBJECT
  public:
    explicit DiagnosticsMemoWindow(core::WindowContext& context);

    QPlainTextEdit& memo() { return *memo1_; }

  private:
    core::WindowContext& context_;
    QPlainTextEdit* memo1_;
};

}  // namespace spiro::calibration
