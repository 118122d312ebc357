/*
 * Creates the curve viewer as a parentless top-level window titled "Hardware", keeping the shared
 * context.
 */
#include "calibration/ui/calibration_curve_window.h"

namespace spiro::calibration {

CalibrationCurveWindow::CalibrationCurveWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Hardware"));
}

}  // namespace spiro::calibration
