/*
 * Creates the diagnostics window as a parentless top-level window, keeping the shared context.
 */
#include "calibration/ui/diagnostics_window.h"

namespace spiro::calibration {

DiagnosticsWindow::DiagnosticsWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Diagnostics"));
}

}  // namespace spiro::calibration
