#include "device/ui/factory_window.h"

namespace spiro::device {

// A parentless top-level window; the context reference must outlive it.
FactoryWindow::FactoryWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Orvo Control"));
}

}  // namespace spiro::device
