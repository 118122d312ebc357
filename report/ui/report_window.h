#pragma once
// Form20: the report: preview, printing and page export. Created once at start-up, shown and hidden, kept
// until the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::report {

class ReportWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ReportWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::report
