#include "report/ui/report_window.h"

namespace spiro::report {

ReportWindow::ReportWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Print Preview"));
}

}  // namespace spiro::report
