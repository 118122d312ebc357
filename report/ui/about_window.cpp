#include "report/ui/about_window.h"

namespace spiro::report {

AboutWindow::AboutWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("About"));
    // Creating this window opens a gate: the device timer may show it once.
    context_.workstation.core.gates.about_created = 1;
}

}  // namespace spiro::report
