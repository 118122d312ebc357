/*
 * Builds a parentless top-level window that keeps the window context, titled Form42.
 */
#include "ui/predicted/gli_worker_window.h"

namespace spiro::predicted {

GliWorkerWindow::GliWorkerWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Form42"));
}

}  // namespace spiro::predicted
