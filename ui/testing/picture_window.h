#pragma once
// Form3: a picture with a status row of five labels, used by the test display. Created once at start-up,
// shown and hidden, kept until the program ends.
#include <QWidget>

#include "ui/core/window_context.h"

namespace spiro::testing {

class PictureWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PictureWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::testing
