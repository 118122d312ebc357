#pragma once
// Form36: the 3D posture view of the radio spirometer. Created once at start-up, shown and hidden, kept until
// the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::testing {

class PostureWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PostureWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::testing
