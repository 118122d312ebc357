/*
 * Creates the posture view as a parentless top-level widget holding the window context.
 */
#include "testing/ui/posture_window.h"

namespace spiro::testing {

PostureWindow::PostureWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Revez 3D"));
}

}  // namespace spiro::testing
