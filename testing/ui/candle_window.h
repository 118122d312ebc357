#pragma once
// Form4: the candle incentive. Created once at start-up, shown and hidden, kept until the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::testing {

class CandleWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CandleWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::testing
