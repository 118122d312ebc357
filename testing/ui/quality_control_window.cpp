/*
 * Creates the quality-control window as a parentless top-level widget holding the window context.
 */
#include "testing/ui/quality_control_window.h"

namespace spiro::testing {

QualityControlWindow::QualityControlWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Quality Control"));
}

}  // namespace spiro::testing
