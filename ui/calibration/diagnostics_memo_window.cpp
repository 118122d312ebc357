/*
 * Builds a separate top-level window with a plain-text memo above a left-aligned Update button.
 * Clicking Update passes the window context and the hooks stored by set_reanalysis_hooks to
 * reanalyse_and_show.
 */
#include "ui/calibration/diagnostics_memo_window.h"

#include <QVBoxLayout>

namespace spiro::calibration {

DiagnosticsMemoWindow::DiagnosticsMemoWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window),
      context_(context),
      memo_(new QPlainTextEdit),
      update_(new QPushButton(QStringLiteral("Update"))) {
    setWindowTitle(QStringLiteral("Form38"));
    memo_->setObjectName("Memo1");
    update_->setObjectName("SpeedButton1");
    update_->setToolTip(
        QStringLiteral("Reads the loaded test or calibration file again with the present calibration"));
    connect(update_, &QPushButton::clicked, this, &DiagnosticsMemoWindow::update_clicked);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(memo_);
    layout->addWidget(update_, 0, Qt::AlignLeft);
    resize(500, 400);
}

void DiagnosticsMemoWindow::update_clicked() {
    // The hooks are read at click time, so a later set_reanalysis_hooks call takes effect on the
    // next click.
    reanalyse_and_show(context_, reanalysis_);
}

}  // namespace spiro::calibration
