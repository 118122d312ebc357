/*
 * Creates the flow monitor as a parentless top-level widget holding the shared window context.
 */
#include "testing/ui/flow_monitor_window.h"

namespace spiro::testing {

FlowMonitorWindow::FlowMonitorWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Davuziz Monitor"));
}

}  // namespace spiro::testing
