#pragma once
// Form13: the settings. Created once at start-up, shown and hidden, kept until the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::core {

class SettingsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SettingsWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::core
