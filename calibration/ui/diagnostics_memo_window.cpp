#include "calibration/ui/diagnostics_memo_window.h"

namespace spiro::calibration {

DiagnosticsMemoWindow::DiagnosticsMemoWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Form38"));
}

}  // namespace spiro::calibration
