/*
 * Builds the interpretation and manual-report window as a parentless top-level window holding the
 * shared window context.
 */
#include "predicted/ui/interpretation_window.h"

namespace spiro::predicted {

InterpretationWindow::InterpretationWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Computer interpretation and Manual Report"));
}

}  // namespace spiro::predicted
