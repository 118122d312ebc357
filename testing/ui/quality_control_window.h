#pragma once
// Form9: the quality criteria and grades. Created once at start-up, shown and hidden, kept until the program
// ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::testing {

class QualityControlWindow : public QWidget {
    Q_OBJECT
  public:
    explicit QualityControlWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::testing
