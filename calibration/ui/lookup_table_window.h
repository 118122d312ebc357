#pragma once
// Form32: the flow lookup table and its editor. Created once at start-up, shown and hidden, kept until the
// program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::calibration {

class LookupTableWindow : public QWidget {
    Q_OBJECT
  public:
    explicit LookupTableWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::calibration
