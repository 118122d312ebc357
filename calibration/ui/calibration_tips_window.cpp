/*
 * Creates the tips viewer as a parentless top-level window titled "Calibration Tips", keeping the
 * shared context.
 */
#include "calibration/ui/calibration_tips_window.h"

namespace spiro::calibration {

CalibrationTipsWindow::CalibrationTipsWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Calibration Tips"));
}

}  // namespace spiro::calibration
