/*
 * Creates the lookup-table window as a parentless top-level window, keeping the shared context.
 */
#include "calibration/ui/lookup_table_window.h"

namespace spiro::calibration {

LookupTableWindow::LookupTableWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Form32"));
}

}  // namespace spiro::calibration
