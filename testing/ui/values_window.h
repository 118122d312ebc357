#pragma once
// Form10: the table of trial values. Created once at start-up, shown and hidden, kept until the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::testing {

class ValuesWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ValuesWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::testing
