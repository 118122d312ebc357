#pragma once
// Form42: a hidden worker window of the GLI-2012 equations; never shown. Created once at start-up, shown and
// hidden, kept until the program ends.
#include <QWidget>

#include "ui/core/window_context.h"

namespace spiro::predicted {

class GliWorkerWindow : public QWidget {
    Q_OBJECT
  public:
    explicit GliWorkerWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::predicted
