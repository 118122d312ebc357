#pragma once
// Form34: the flow monitor. Created once at start-up, shown and hidden, kept until the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::testing {

class FlowMonitorWindow : public QWidget {
    Q_OBJECT
  public:
    explicit FlowMonitorWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::testing
