/*
 * Builds the practice-system link settings window as its own top-level window, holding the shared
 * window context.
 */
#include "patients/ui/integration_window.h"

namespace spiro::patients {

IntegrationWindow::IntegrationWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Integration"));
}

}  // namespace spiro::patients
