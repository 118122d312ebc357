#pragma once
// Form28: the About window with the maker's news page. Created once at start-up, shown and hidden, kept until
// the program ends.
#include <QWidget>

#include "core/ui/window_context.h"

namespace spiro::report {

class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AboutWindow(core::WindowContext& context);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::report
