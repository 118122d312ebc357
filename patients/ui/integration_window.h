#pragma once
// Form5: the practice-system link settings. Created once at start-up, shown and hidden, kept until the
// program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::patients {

class IntegrationWindow : public QWidget {
    Q_OBJECT
  public:
    explicit IntegrationWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::patients
