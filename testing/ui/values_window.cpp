/*
 * Creates the values window as a parentless top-level widget holding the window context.
 */
#include "testing/ui/values_window.h"

namespace spiro::testing {

ValuesWindow::ValuesWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Values"));
}

}  // namespace spiro::testing
