#pragma once
// Form7: the factory tool: serial number and device reset. Created once at start-up, shown and hidden, kept
// until the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::device {

class FactoryWindow : public QWidget {
    Q_OBJECT
  public:
    explicit FactoryWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::device
