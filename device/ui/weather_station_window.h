#pragma once
// Form41: shown while the weather station is read. Created once at start-up, shown and hidden, kept until the
// program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::device {

class WeatherStationWindow : public QWidget {
    Q_OBJECT
  public:
    explicit WeatherStationWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::device
