/*
 * Builds a parentless top-level window whose only child is the memo, created here and owned by
 * this widget once the layout adopts it, with 2-pixel margins and a first size of 500 by 400.
 */
#include "calibration/ui/diagnostics_memo_window.h"

#include <QVBoxLayout>

namespace spiro::calibration {

DiagnosticsMemoWindow::DiagnosticsMemoWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context), memo1_(new QPlainTextEdit) {
    setWindowTitle(QStringLiteral("Form38"));
    memo1_->setObjectName("Memo1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(memo1_);
    resize(500, 400);
}

}  // namespace spiro::calibration
