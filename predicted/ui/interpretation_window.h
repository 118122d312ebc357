#pragma once
// Form6: the automatic interpretation lines and the manual report. Created once at start-up, shown and
// hidden, kept until the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::predicted {

class InterpretationWindow : public QWidget {
    Q_OBJECT
  public:
    explicit InterpretationWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::predicted
