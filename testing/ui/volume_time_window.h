#pragma once
// Form12: the volume-time composite and MVV spirogram. Created once at start-up, shown and hidden, kept until
// the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::testing {

class VolumeTimeWindow : public QWidget {
    Q_OBJECT
  public:
    explicit VolumeTimeWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::testing
